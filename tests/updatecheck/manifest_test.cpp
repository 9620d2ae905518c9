/*
 * Tests manifestValue, which takes a GBK manifest body, an element path and an attribute name and
 * returns that attribute of the first element on the path, or an empty string when the document
 * keeps it from being found. Cases are written in UTF-8 and converted with utf8ToGbk before the
 * call. Together they cover attribute order, XML constructs that must be skipped, which element
 * counts, entity replacement, deep nesting and a size limit.
 */
#include "common/gbk.h"
#include "updatecheck/manifest.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace corvella::updatecheck {
namespace {

using common::utf8ToGbk;

// Shorthand for the version attribute under versionInfoPath, the value most cases check.
std::string versionOf(std::string_view gbkBody)
{
    return manifestValue(gbkBody, versionInfoPath, versionAttribute);
}

TEST(ManifestValue, AttributesInAnyOrderBesideOthers)
{
    std::array<std::string, 5> attributes{
        R"(下载地址="http://example.org/soft/package.zip")",
        R"(其他="x")",
        R"(升级说明="修正了 两个 错误\r\界面更新")",
        R"(版本号="1.0.0.7")",
        R"(日期="2009-10-06")",
    };
    // Sorting first lets next_permutation walk all 120 orders of the five attributes, so each
    // value is found whatever its position and neighbours.
    std::sort(attributes.begin(), attributes.end());
    do {
        std::string element = "<版本信息";
        for (const std::string& attribute : attributes)
            element += " " + attribute;
        const std::string body = utf8ToGbk("<最新版本>" + element + "/></最新版本>");
        EXPECT_EQ(versionOf(body), "1.0.0.7") << element;
        // The backslashes and blanks in the release notes come back as written; nothing in the
        // value is treated as an escape.
        EXPECT_EQ(manifestValue(body, versionInfoPath, releaseNotesAttribute),
                  R"(修正了 两个 错误\r\界面更新)");
        EXPECT_EQ(manifestValue(body, versionInfoPath, packageUrlAttribute),
                  "http://example.org/soft/package.zip");
    } while (std::next_permutation(attributes.begin(), attributes.end()));
}

TEST(ManifestValue, FindsTheFirstElementOnThePathOrNothing)
{
    const struct {
        const char* what;
        std::string document; // UTF-8 here, read as GBK
        std::string expectedVersion;
    } cases[] = {
        {"plain", R"(<最新版本><版本信息 版本号="1.0.0.7"/></最新版本>)", "1.0.0.7"},
        {"declaration, comments and CDATA play no part",
         R"(<?xml version="1.0" encoding="gb2312"?><!-- <版本信息 版本号="8"/> -->)"
         R"(<最新版本><![CDATA[<版本信息 版本号="9"/>]]>)"
         R"(<!-- 注释 --><版本信息 版本号="1.0.0.7"/></最新版本>)",
         "1.0.0.7"},
        {"the first of two elements counts",
         R"(<最新版本><版本信息 版本号="1"/><版本信息 版本号="2"/></最新版本>)", "1"},
        {"the first element counts even without the attribute",
         R"(<最新版本><版本信息/><版本信息 版本号="2"/></最新版本>)", ""},
        {"of a repeated attribute the first counts",
         R"(<最新版本><版本信息 版本号="1" 版本号="2"/></最新版本>)", "1"},
        {"other root with the element deeper",
         R"(<其他><最新版本><版本信息 版本号="1.0.0.7"/></最新版本></其他>)", ""},
        {"element not a direct child",
         R"(<最新版本><组><版本信息 版本号="1.0.0.7"/></组></最新版本>)", ""},
        {"attribute missing", R"(<最新版本><版本信息 版本="1.0.0.7"/></最新版本>)", ""},
        {"truncated", R"(<最新版本><版本信息 版本号="1.0.0.7"/>)", ""},
        {"cut inside the value", R"(<最新版本><版本信息 版本号="1.0)", ""},
        {"HTML page",
         "<!DOCTYPE html><html><head><title>404</title></head><body><p>Not Found<br></body></html>",
         ""},
        {"not XML", "版本号=1.0.0.7", ""},
        {"empty", "", ""},
    };
    // The truncated case shows the value is withheld even when its own element is complete, so
    // long as the root is left unclosed; HTML, plain text and an empty body also give nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(versionOf(utf8ToGbk(c.document)), c.expectedVersion);
    }
}

TEST(ManifestValue, Utf8ManifestYieldsNothing)
{
    // The same manifest in UTF-8 bytes yields nothing, because the body is read as GBK only.
    EXPECT_EQ(versionOf(R"(<最新版本><版本信息 版本号="1.0.0.7"/></最新版本>)"), "");
}

TEST(ManifestValue, EntitiesReplacedLeftToRightOthersKept)
{
    const struct {
        std::string raw;
        std::string expected;
    } cases[] = {
        {"a&lt;b&gt;c&amp;d&apos;e&quote;f&quot;g", R"(a<b>c&d'e"f"g)"},
        {"&amp;lt; &amp;quote;", "&lt; &quote;"},
        {"&#65; &#x41; &unknown; &nbsp;", "&#65; &#x41; &unknown; &nbsp;"},
        {"&lt &quot &", "&lt &quot &"},
        {"发布&amp;下载", "发布&下载"},
    };
    for (const auto& c : cases) {
        const std::string body =
            utf8ToGbk(R"(<最新版本><版本信息 升级说明=")" + c.raw + R"("/></最新版本>)");
        // &quote; is replaced like &quot;, and one left-to-right pass turns "&amp;lt;" into "&lt;"
        // and no further, while numeric references, unknown names and names without a closing
        // semicolon stay as written.
        EXPECT_EQ(manifestValue(body, versionInfoPath, releaseNotesAttribute), c.expected) << c.raw;
    }
}

TEST(ManifestValue, DeepNestingNeitherCrashesNorHidesTheValue)
{
    // 100 000 nested elements follow the version element: closed, the document is whole and the
    // value is found without the depth crashing the parser; left open, it is incomplete and yields
    // nothing.
    constexpr int depth = 100'000;
    std::string nesting;
    for (int i = 0; i < depth; ++i)
        nesting += "<a>";
    const std::string open = utf8ToGbk(R"(<最新版本><版本信息 版本号="1.0.0.7"/>)") + nesting;
    std::string closed = open;
    for (int i = 0; i < depth; ++i)
        closed += "</a>";
    closed += utf8ToGbk("</最新版本>");

    EXPECT_EQ(versionOf(closed), "1.0.0.7");
    EXPECT_EQ(versionOf(open), "");
}

TEST(ManifestValue, BodiesOverOneMebibyteAreNotRead)
{
    const std::string manifest = utf8ToGbk(R"(<最新版本><版本信息 版本号="1.0.0.7"/></最新版本>)");
    const std::size_t limit = 1024 * 1024;
    // Blanks pad the body to exactly 1 048 576 bytes, which is still read; one byte more and
    // nothing is returned, however valid the content.
    const std::string atLimit = manifest + std::string(limit - manifest.size(), ' ');

    EXPECT_EQ(versionOf(atLimit), "1.0.0.7");
    EXPECT_EQ(versionOf(atLimit + " "), "");
}

} // namespace
} // namespace corvella::updatecheck
