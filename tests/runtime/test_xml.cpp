/*
 * Checks that XML text and files are parsed into a pugixml document, and that a failure raises a
 * runtime::Exception saying where and why. The place is given as an offset from 0 in UTF-16 units,
 * with a line and column counted from 1. A name or file path, when there is one, stands in front
 * of the message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/Exception.hpp"
#include "runtime/Xml.hpp"

using runtime::parseXml;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

TEST(XmlParse, GoodDocumentGivesElementsAndAttributes) {
    runtime::XmlDocument d = parseXml(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TextureAtlas imagePath=\"bf.png\">\n"
        "  <!-- frames -->\n"
        "  <SubTexture name=\"idle0000\" x=\"0\" y=\"4\"/>\n"
        "  <SubTexture name=\"\xC3\xA9&amp;\" x=\"10\"/>\n"
        "</TextureAtlas>\n");
    pugi::xml_node root = d->document_element();
    EXPECT_STREQ(root.name(), "TextureAtlas");
    EXPECT_STREQ(root.attribute("imagePath").value(), "bf.png");
    pugi::xml_node first = root.child("SubTexture");
    EXPECT_EQ(first.attribute("y").as_int(), 4);
    EXPECT_STREQ(first.next_sibling("SubTexture").attribute("name").value(), "\xC3\xA9&");
}

TEST(XmlParse, TextWithoutElementsIsAnEmptyDocument) {
    // pugixml by itself reports text without a root element as an error, so parseXml has to let
    // that one result through.
    for (const char* text : {"", "   \n", "<!-- nothing -->", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(text);
        runtime::XmlDocument d = parseXml(text);
        EXPECT_TRUE(d->document_element().empty());
    }
}

TEST(XmlParse, MalformedTextGivesDescriptionAndPosition) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;
        const char* problem;
    } const cases[] = {
        {"truncated", "<data><item a=\"1\"/>", "position 18 (line 1, column 19)", "Start-end tags mismatch"},
        {"wrong closing tag", "<a>\n  <b></c>\n</a>", "position 11 (line 2, column 8)", "Start-end tags mismatch"},
        {"bad attribute", "<a x=1/>", "position 5 (line 1, column 6)", "attribute"},
        {"truncated inside a tag", "<a><b", "position 4", "start element tag"},
        {"garbage after the root", "<a/><", "position 4", "Could not determine tag type"},
        {"position counts UTF-16 units", "<a t=\"\xF0\x9F\x98\x80\xC3\xA9\">\n</b>", "position 14 (line 2, column 3)",
         "Start-end tags mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseXml(c.text);
            ADD_FAILURE() << "no error";
        } catch (const runtime::Exception& e) {
            EXPECT_THAT(e.what(), StartsWith("Invalid XML at "));
            EXPECT_THAT(e.what(), HasSubstr(c.where));
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
    }
}

TEST(XmlParse, NameGoesInFrontOfErrors) {
    try {
        parseXml("<a>", "layout.xml");
        FAIL() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), StartsWith("layout.xml: Invalid XML at position 2 (line 1, column 3): Start-end tags mismatch"));
    }
}

TEST(XmlFile, LoadsFileAndReportsPathOnErrors) {
    std::string good = testing::TempDir() + "xml_good.xml";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is loaded.
    std::ofstream(good, std::ios::binary) << "<data><x v=\"2\"/></data>";
    runtime::XmlDocument d = runtime::loadXmlFile(good);
    EXPECT_EQ(d->child("data").child("x").attribute("v").as_int(), 2);

    std::string bad = testing::TempDir() + "xml_bad.xml";
    std::ofstream(bad, std::ios::binary) << "<data>\n<x>";
    try {
        runtime::loadXmlFile(bad);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), StartsWith(bad + ": Invalid XML at position 9 (line 2, column 3)"));
    }

    std::string missing = testing::TempDir() + "xml_missing_file.xml";
    try {
        runtime::loadXmlFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const runtime::Exception& e) {
        EXPECT_THAT(e.what(), StartsWith(missing + ": "));
    }
    // The checks above record a failure without leaving the test, so the files are removed even
    // then.
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

TEST(XmlParse, DocumentOutlivesTheText) {
    runtime::XmlDocument d;
    {
        std::string text = "<a k=\"v\"/>";
        d = parseXml(text);
        // Overwrites the characters at the same length, so a document still pointing into this
        // text would read "x" instead of "v".
        text.assign(text.size(), 'x');
    }
    EXPECT_STREQ(d->child("a").attribute("k").value(), "v");
}

}  // namespace
