#pragma once
#include <string>
#include <vector>

// Splits a text into tokens at any of a set of delimiter characters. All tokens are found at
// construction; getNext() walks through them. Tokens that are empty or only whitespace are
// dropped, but a kept token keeps its own surrounding whitespace.
class StringTokenizer {
public:
    StringTokenizer(std::string text, std::string delimiters, bool returnDelimiters);
    StringTokenizer(std::string text, std::string delimiters);
    explicit StringTokenizer(std::string text);

    int countTokens() const { return tokenCount; }  // all tokens, not only the remaining ones
    bool hasMoreTokens() const { return hasMore; }
    std::string getNext();  // empty once no token is left

private:
    void tokenize();
    void emit(const std::string& token);

    int tokenCount = 0;
    int position = 0;
    std::vector<std::string> tokens;
    std::vector<char> delimiters;
    std::string text;
    std::size_t length = 0;
    bool hasMore = false;
    bool returnDelimiters = false;
};
