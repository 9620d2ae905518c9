/*
 * Turns an InstallJournal into text and back. journalText writes a header line, the backup line,
 * one line per step in order, an optional program line and, last, a "seal " line holding the
 * lowercase hex SHA-256 of everything before it. readJournal checks the header, the final newline
 * and the seal before reading any line. It then hands each line to readLine, which unescapes every
 * path and accepts it only if it stays inside its folder.
 */
#include "updatecheck/install_journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sodium.h>

namespace corvella::updatecheck {

namespace {

constexpr std::string_view header = "corvella update journal 1\n";
constexpr std::string_view sealWord = "seal ";

// Names may hold any byte but "/" and NUL; blanks, controls and "%" are written as %XX, so
// every line splits at its blanks.
std::string escaped(std::string_view path)
{
    // Example: a blank becomes "%20", "%" becomes "%25" and a newline "%0a"; bytes above 0x7f, as
    // in UTF-8 names, pass unchanged.
    constexpr const char* hex = "0123456789abcdef";
    std::string text;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '%' || byte == 0x7f) {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xf];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string path;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            path += text[at];
            continue;
        }
        unsigned value = 0;
        // Two hex digits must follow: in "a%2" the "%" sits at 1, and 3 >= 3 stops it. from_chars
        // takes either case and must consume both digits.
        if (at + 2 >= text.size())
            return std::nullopt;
        const auto [end, error] =
            std::from_chars(text.data() + at + 1, text.data() + at + 3, value, 16);
        if (error != std::errc() || end != text.data() + at + 3)
            return std::nullopt;
        path += static_cast<char>(value);
        at += 2;
    }
    return path;
}

// Any change before the seal line, a dropped line or an altered byte, makes this digest differ
// from the one written.
std::string seal(std::string_view body)
{
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(body.data()),
                       body.size());
    constexpr const char* hex = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 0xf];
    }
    return text;
}

// A path that stays inside the folder it is relative to, whatever the folder is.
bool staysInside(std::string_view path)
{
    // Examples: "lib/a.so" passes; "/lib", "a//b", "a/", "./a", "a/../b" and any name holding NUL
    // fail.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const auto end = path.find('/', start);
        const auto part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::vector<std::string_view> words(std::string_view line)
{
    // Splits at every single blank, so two blanks in a row give an empty word; an empty line still
    // gives one word, so parts[0] always exists.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = line.find(' ', start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

std::optional<std::string> insidePath(std::string_view word)
{
    auto path = unescaped(word);
    if (!path || !staysInside(*path))
        return std::nullopt;
    return path;
}

bool readLine(std::string_view line, InstallJournal& journal)
{
    const auto parts = words(line);
    if (parts[0] == "backup" && parts.size() == 2) {
        auto name = unescaped(parts[1]);
        // Only one backup line is taken, and it must be a plain backup folder name, so it cannot
        // leave the run folder.
        if (!name || !isBackupFolderName(*name) || !journal.backupFolder.empty())
            return false;
        journal.backupFolder = *name;
        return true;
    }
    if (parts[0] == "program" && parts.size() == 2) {
        auto target = insidePath(parts[1]);
        if (!target)
            return false;
        // A later program line replaces an earlier one.
        journal.program = *target;
        return true;
    }
    if (parts[0] == "folder" && parts.size() == 3 && (parts[1] == "new" || parts[1] == "kept")) {
        auto target = insidePath(parts[2]);
        if (!target)
            return false;
        journal.steps.push_back({InstallStep::Kind::Folder, *target, {}, parts[1] == "kept"});
        return true;
    }
    if (parts[0] == "file" && parts.size() == 4 && (parts[1] == "new" || parts[1] == "kept")) {
        auto target = insidePath(parts[2]);
        // "-" stands for an empty source, a file that only goes.
        auto source = parts[3] == "-" ? std::optional<std::string>("") : insidePath(parts[3]);
        if (!target || !source)
            return false;
        journal.steps.push_back({InstallStep::Kind::File, *target, *source, parts[1] == "kept"});
        return true;
    }
    return false;
}

} // namespace

bool isBackupFolderName(std::string_view name)
{
    // Examples: ".update-backup" and ".update-backup-12345678" pass; ".update-backup-",
    // ".update-backup-x" and one with nine digits fail, since the suffix is at most "-" and eight
    // digits.
    const std::string_view stem = backupFolderStem;
    if (!name.starts_with(stem))
        return false;
    name.remove_prefix(stem.size());
    if (name.empty())
        return true;
    return name.size() > 1 && name.size() < 10 && name.front() == '-' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string journalText(const InstallJournal& journal)
{
    std::string body(header);
    // The backup line is always written. An empty backupFolder gives an empty word that
    // readJournal refuses, so the name must be set before writing.
    body += "backup " + escaped(journal.backupFolder) + "\n";
    for (const InstallStep& step : journal.steps) {
        const char* state = step.existed ? "kept" : "new";
        if (step.kind == InstallStep::Kind::Folder)
            body += std::string("folder ") + state + " " + escaped(step.target) + "\n";
        else
            body += std::string("file ") + state + " " + escaped(step.target) + " " +
                    (step.source.empty() ? "-" : escaped(step.source)) + "\n";
    }
    if (!journal.program.empty())
        body += "program " + escaped(journal.program) + "\n";
    return body + std::string(sealWord) + seal(body) + "\n";
}

std::optional<InstallJournal> readJournal(std::string_view text)
{
    if (!text.starts_with(header) || !text.ends_with('\n'))
        return std::nullopt;
    // Names cannot hold an unescaped blank, so the last "seal " can only be the seal line, and it
    // must start a line.
    const auto sealAt = text.rfind(sealWord);
    if (sealAt == std::string_view::npos || (sealAt > 0 && text[sealAt - 1] != '\n'))
        return std::nullopt;
    const auto body = text.substr(0, sealAt);
    // Nothing may follow the digest's newline.
    if (text.substr(sealAt + sealWord.size()) != seal(body) + "\n")
        return std::nullopt;

    InstallJournal journal;
    std::size_t start = header.size();
    // The body ends with the newline before the seal, so each line found here has its own newline
    // and end is never npos.
    while (start < body.size()) {
        const auto end = body.find('\n', start);
        if (!readLine(body.substr(start, end - start), journal))
            return std::nullopt;
        start = end + 1;
    }
    // A body with steps but no backup line is refused, as is an empty body.
    if (journal.backupFolder.empty())
        return std::nullopt;
    return journal;
}

} // namespace corvella::updatecheck
