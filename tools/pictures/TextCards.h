#pragma once
// The cards of words: five credits by role, naming the group (shown by the title effect, so RGB
// on black, 16:9, light that adds onto the picture), and six greetings for the spots of the
// speaker room (square, bold white on black, held inside the round light of a spot).
#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class TextCards {
public:
    explicit TextCards(const PictureSource& source) : src(source) {}

    void draw(const PictureSink& sink) const;  // Credit1..5, Greet1..6

    static constexpr int CreditWidth = 1024, CreditHeight = 576;
    static constexpr int GreetSize = 512;

private:
    Canvas credit(const std::vector<std::string>& lines) const;
    Canvas greet(const std::vector<std::string>& lines) const;

    const PictureSource& src;
};
