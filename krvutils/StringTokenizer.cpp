/*
 * Splits the text once, in the constructor, into a vector of tokens that getNext hands out in
 * order, with hasMore following the read position. Delimiters are single characters matched one at
 * a time.
 */
#include "krvutils/StringTokenizer.h"

#include <algorithm>

#include "krvutils/StringUtils.h"

StringTokenizer::StringTokenizer(std::string text, std::string delims, bool returnDelims)
    : delimiters(delims.begin(), delims.end()), text(std::move(text)), returnDelimiters(returnDelims) {
    length = this->text.size();
    tokenize();
}

StringTokenizer::StringTokenizer(std::string text, std::string delims)
    : StringTokenizer(std::move(text), std::move(delims), false) {}

StringTokenizer::StringTokenizer(std::string text) : StringTokenizer(std::move(text), " ", false) {}

void StringTokenizer::emit(const std::string& token) {
    // Only the emptiness test uses the trimmed form: with delimiter "," the text "a, b" yields "a"
    // and " b".
    if (!StringUtils::trim(token).empty())
        tokens.push_back(token);
}

void StringTokenizer::tokenize() {
    std::string current;
    for (char c : text) {
        if (std::find(delimiters.begin(), delimiters.end(), c) == delimiters.end()) {
            current += c;
            continue;
        }
        emit(current);
        // Delimiter tokens are kept even when the text beside them was empty, so ",," yields two
        // "," tokens.
        if (returnDelimiters)
            tokens.push_back(std::string(1, c));
        current.clear();
    }
    emit(current);
    tokenCount = static_cast<int>(tokens.size());
    hasMore = tokenCount > 0;
}

std::string StringTokenizer::getNext() {
    if (position >= tokenCount)
        return std::string();
    std::string token = tokens[position++];
    hasMore = position < tokenCount;
    return token;
}
