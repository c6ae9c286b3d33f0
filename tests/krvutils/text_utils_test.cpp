/*
 * Covers StringTokenizer, which splits text at any of a set of delimiter characters and can hand
 * back each delimiter as its own token. It also covers the StringUtils and KRVUtils helpers that
 * trim, classify and convert strings.
 */
#include <gtest/gtest.h>

#include "krvutils/KRVUtils.h"
#include "krvutils/StringTokenizer.h"
#include "krvutils/StringUtils.h"

namespace {

// Takes the tokenizer by value, so the caller's copy keeps its position; draining it confirms that
// getNext returns an empty string once the tokens run out.
std::vector<std::string> allTokens(StringTokenizer t) {
    std::vector<std::string> tokens;
    while (t.hasMoreTokens())
        tokens.push_back(t.getNext());
    EXPECT_EQ(t.getNext(), "") << "nothing after the last token";
    return tokens;
}

TEST(StringTokenizer, Splitting) {
    struct Case {
        std::string text, delimiters;
        bool returnDelimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a  b", " ", false, {"a", "b"}},
        {" a, b ,", ",", false, {" a", " b "}},  // whitespace-only tail dropped, kept tokens untrimmed
        {"03:51:00", ":", false, {"03", "51", "00"}},
        {"a:b;c", ":;", false, {"a", "b", "c"}},
        {"a:b", ":", true, {"a", ":", "b"}},
        {"::", ":", true, {":", ":"}},
        {"", " ", false, {}},
        {"   ", " ", false, {}},
        {"\t", " ", false, {}},  // not a delimiter, but whitespace only
        {"abc", ",", false, {"abc"}},
    };
    // Runs of delimiters give no empty tokens, a whitespace-only token is dropped even when
    // whitespace is not a delimiter, and kept tokens are not trimmed. With returnDelimiters each
    // delimiter is a token, so :: gives two.
    for (const Case& c : cases) {
        StringTokenizer t(c.text, c.delimiters, c.returnDelimiters);
        EXPECT_EQ(t.countTokens(), static_cast<int>(c.tokens.size())) << '"' << c.text << '"';
        EXPECT_EQ(allTokens(t), c.tokens) << '"' << c.text << '"';
    }
}

TEST(StringTokenizer, CountIsTotalNotRemaining) {
    StringTokenizer t("x y z");  // blank is the default delimiter
    t.getNext();
    // countTokens stays 3 after one token is taken, so it cannot be used to count what remains.
    EXPECT_EQ(t.countTokens(), 3);
    EXPECT_TRUE(t.hasMoreTokens());
    t.getNext();
    t.getNext();
    EXPECT_FALSE(t.hasMoreTokens());
}

TEST(StringUtils, TrimAndTests) {
    EXPECT_EQ(StringUtils::trim(" \t\r\n a b \n"), "a b");
    EXPECT_EQ(StringUtils::trim(" \t "), "");
    EXPECT_EQ(StringUtils::trim("\va\v"), "\va\v") << "only blank, tab, CR and LF are trimmed";

    struct Case {
        std::string text;
        bool isInt, isFloat, isBool;
    } cases[] = {
        {"", false, false, false},    {"-", true, false, false},    {"42", true, false, false},
        {"-42", true, false, false},  {"--4", false, false, false}, {"+4", false, false, false},
        {"1.5", false, true, false},  {"-1.5", false, true, false}, {"1", true, false, false},
        {"1.", false, false, false},  {".5", false, false, false},  {"1.2.3", false, false, false},
        {"1.x", false, false, false}, {" 1", false, false, false},  {"true", false, false, true},
        {"false", false, false, true}, {"True", false, false, false},
    };
    // isInt accepts a leading minus and digits but no plus, space or dot. isFloat needs digits on
    // both sides of exactly one dot, and isBool matches only lower-case true and false.
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::isInt(c.text), c.isInt) << '"' << c.text << '"';
        EXPECT_EQ(StringUtils::isFloat(c.text), c.isFloat) << '"' << c.text << '"';
        EXPECT_EQ(StringUtils::isBool(c.text), c.isBool) << '"' << c.text << '"';
    }
}

TEST(KRVUtils, Conversions) {
    EXPECT_EQ(KRVUtils::int2string(-12), "-12");
    EXPECT_EQ(KRVUtils::uint2string(4294967295u), "4294967295");
    // float2string keeps six significant digits, so a third prints as 0.333333 and 1234567
    // switches to 1.23457e+06.
    EXPECT_EQ(KRVUtils::float2string(1.5f), "1.5");
    EXPECT_EQ(KRVUtils::float2string(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(KRVUtils::float2string(1234567.0f), "1.23457e+06");

    struct Case {
        std::string text;
        int i;
        float f;
    } cases[] = {
        {"42", 42, 42.0f}, {"-7", -7, -7.0f}, {" 3", 3, 3.0f}, {"2.75", 2, 2.75f},
        {"abc", 0, 0.0f},  {"", 0, 0.0f},     {"-", 0, 0.0f},  {"99999999999", 0, 99999999999.0f},
    };
    // Leading space is skipped, and parsing stops at the first non-digit, so 2.75 gives 2; text
    // that is not a number gives 0.
    for (const Case& c : cases) {
        EXPECT_EQ(KRVUtils::string2Int(c.text), c.i) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(KRVUtils::string2Float(c.text), c.f) << '"' << c.text << '"';
    }
}

}  // namespace
