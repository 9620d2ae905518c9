#!/usr/bin/env python3
"""Writes the C++ table of Mandarin readings that the pinyin search looks characters up in.

Usage: make_pinyin_table.py Unihan_Readings.txt[.bz2] output.cpp

Every reading that Unicode's Han database gives a character in any of its Mandarin fields is
kept, without tones: the dictionary fields list the readings of polyphonic characters that the
one-reading field leaves out (乐 is lè there, yuè only in the dictionaries). ü is written both
as v, as input methods type it, and as u, as it is often typed in a search.
"""

import bz2
import sys
import unicodedata

MANDARIN_FIELDS = ("kMandarin", "kHanyuPinyin", "kXHC1983", "kTGHZ2013", "kHanyuPinlu")


def toneless(reading):
    """The spellings of one reading with tone marks dropped: one, or two when it holds ü."""
    decomposed = unicodedata.normalize("NFD", reading.lower())
    decomposed = decomposed.replace("u\u0308", "v")
    letters = "".join(c for c in decomposed if not unicodedata.combining(c))
    if not letters.isascii() or not letters.isalpha():
        raise ValueError(f"unexpected reading {reading!r}")
    spellings = [letters]
    if "v" in letters:
        spellings.append(letters.replace("v", "u"))
    return spellings


def readings_of(value):
    """The readings in one field value: `lè`, `10028.100:zhōng,zhòng`, `lè(283) yuè(54)`."""
    for token in value.split():
        token = token.rsplit(":", 1)[-1]
        token = token.split("(", 1)[0]
        for reading in token.split(","):
            if reading:
                yield reading


def read_characters(path):
    opener = bz2.open if path.endswith(".bz2") else open
    characters = {}
    with opener(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field not in MANDARIN_FIELDS:
                continue
            spellings = characters.setdefault(int(code[2:], 16), [])
            for reading in readings_of(value):
                for spelling in toneless(reading):
                    if spelling not in spellings:
                        spellings.append(spelling)
    return characters


def numbers(values, per_line=16):
    values = list(values)
    rows = [", ".join(str(v) for v in values[i : i + per_line]) for i in range(0, len(values), per_line)]
    return ",\n    ".join(rows)


BLOCK_BITS = 8  # code points per block: 256; must match pinyin_table.h


def write_table(characters, out):
    syllables = sorted({s for spellings in characters.values() for s in spellings})
    syllable_id = {s: i for i, s in enumerate(syllables)}

    # Many characters share a set of readings; each set is stored once. Set 0 is the empty one,
    # the set of every character without a reading.
    sets, set_id = [()], {(): 0}
    character_set = {}
    for code_point, spellings in characters.items():
        key = tuple(syllable_id[s] for s in spellings)
        if key not in set_id:
            set_id[key] = len(sets)
            sets.append(key)
        character_set[code_point] = set_id[key]

    # A two-level table: a block of code points that holds no reading shares block 0, all empty.
    block_size = 1 << BLOCK_BITS
    block_count = (max(characters) >> BLOCK_BITS) + 1
    page_of_block, pages = [], [[0] * block_size]
    for block in range(block_count):
        page = [character_set.get((block << BLOCK_BITS) + i, 0) for i in range(block_size)]
        if any(page):
            page_of_block.append(len(pages))
            pages.append(page)
        else:
            page_of_block.append(0)

    syllable_starts, offset = [], 0
    for s in syllables:
        syllable_starts.append(offset)
        offset += len(s)
    syllable_starts.append(offset)

    set_starts, set_syllables = [], []
    for key in sets:
        set_starts.append(len(set_syllables))
        set_syllables.extend(key)
    set_starts.append(len(set_syllables))

    assert max(len(sets), offset, len(set_syllables), len(pages)) < 65536

    def array(name, values, per_line=16):
        return f"constexpr std::uint16_t {name}[] = {{\n    {numbers(values, per_line)}}};\n\n"

    out.write("// Made at build time from Unicode's Han readings by make_pinyin_table.py.\n")
    out.write('#include "catalog/pinyin_table.h"\n\n')
    out.write("namespace corvella::catalog {\n\nnamespace {\n\n")
    out.write(f'constexpr char syllableText[] = "{"".join(syllables)}";\n\n')
    out.write(array("syllableStarts", syllable_starts))
    out.write(array("setStarts", set_starts))
    out.write(array("setSyllables", set_syllables))
    out.write(array("pageOfBlock", page_of_block))
    out.write(array("setOfCharacter", (n for page in pages for n in page), 32))
    out.write("} // namespace\n\n")
    out.write(
        "const ReadingTable readingTable = {\n"
        "    std::string_view(syllableText, sizeof syllableText - 1), syllableStarts, setStarts,\n"
        "    setSyllables, pageOfBlock, setOfCharacter};\n\n"
    )
    out.write("} // namespace corvella::catalog\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    characters = read_characters(sys.argv[1])
    if not characters:
        sys.exit(f"{sys.argv[1]}: no Mandarin readings found")
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        write_table(characters, out)


if __name__ == "__main__":
    main()
