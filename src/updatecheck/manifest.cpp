#include "updatecheck/manifest.h"

#include "common/gbk.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <vector>

namespace corvella::updatecheck {

namespace {

// A manifest is a few hundred bytes; anything far larger is not one, and parsing it would only
// cost memory.
constexpr std::size_t maximumBodySize = 1024 * 1024;

// Loaded as UTF-8 the parser copies GBK bytes through untouched: no GBK trail byte can be
// markup. Its own entity decoding is off so that ours, with the extra "&quote;", is the only
// one and numeric or unknown references stay as written.
constexpr unsigned int parseOptions = pugi::parse_default & ~pugi::parse_escapes;

struct Entity {
    std::string_view reference;
    char character;
};

// "&quote;" is the manifest's own spelling of a double quote; the standard "&quot;" is taken
// too, as any XML tool would write that.
constexpr std::array<Entity, 6> entities{{
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&amp;", '&'},
    {"&apos;", '\''},
    {"&quote;", '"'},
    {"&quot;", '"'},
}};

std::string replaceEntities(std::string_view raw)
{
    std::string result;
    result.reserve(raw.size());
    std::size_t position = 0;
    while (position < raw.size()) {
        if (raw[position] == '&') {
            const std::string_view rest = raw.substr(position);
            const auto* entity = std::find_if(entities.begin(), entities.end(), [&](auto& e) {
                return rest.starts_with(e.reference);
            });
            if (entity != entities.end()) {
                result += entity->character;
                position += entity->reference.size();
                continue;
            }
        }
        result += raw[position++];
    }
    return result;
}

std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> segments;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos)
            return segments;
        start = slash + 1;
    }
}

pugi::xml_node firstChildElement(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && name == child.name())
            return child;
    return {};
}

} // namespace

std::string manifestValue(std::string_view body, std::string_view path, std::string_view attribute)
{
    if (body.empty() || body.size() > maximumBodySize)
        return {};
    pugi::xml_document document;
    if (!document.load_buffer(body.data(), body.size(), parseOptions, pugi::encoding_utf8))
        return {};

    const std::string gbkPath = common::utf8ToGbk(path);
    const std::vector<std::string_view> segments = splitPath(gbkPath);
    pugi::xml_node element = document.document_element();
    if (!element || segments.front() != element.name())
        return {};
    for (std::size_t i = 1; i < segments.size() && element; ++i)
        element = firstChildElement(element, segments[i]);
    if (!element)
        return {};

    // A document that repeats an attribute is malformed; the parser keeps both and the first
    // one counts, as it would for any reader that stops at the first match.
    const std::string gbkAttribute = common::utf8ToGbk(attribute);
    for (pugi::xml_attribute candidate : element.attributes())
        if (gbkAttribute == candidate.name())
            return common::gbkToUtf8(replaceEntities(candidate.value()));
    return {};
}

} // namespace corvella::updatecheck
