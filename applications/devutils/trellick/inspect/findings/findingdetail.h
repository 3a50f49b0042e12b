// The detail of a finding: one sentence that names the part of the link, with
// the file's text quoted exactly as it stands. Nothing is replaced or escaped
// here; the record's writer escapes what JSON and a terminal need.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/types.h"

// Text of the file, written between double quotes.
struct Quoted {
    std::u16string_view text;
};

// A piece of the sentence: the program's own words (ASCII), a number, or
// quoted file text.
class DetailPiece {
public:
    DetailPiece(const char* words);
    DetailPiece(ULONGLONG number);
    DetailPiece(Quoted quoted);

    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

// The pieces joined by spaces (none before a piece that starts with , . ; or
// :), ended with a period.
std::u16string DetailSentence(std::initializer_list<DetailPiece> pieces);
