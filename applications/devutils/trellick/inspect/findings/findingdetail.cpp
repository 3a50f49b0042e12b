/*
 * Composes a finding's sentence from pieces, each converted to UTF-16 when it is constructed.
 */
#include "findingdetail.h"

namespace {

bool StartsWithPunctuation(const std::u16string& text)
{
    return !text.empty() && std::u16string_view(u",.;:").find(text.front()) != std::u16string_view::npos;
}

}  // namespace

DetailPiece::DetailPiece(const char* words)
{
    // `words` must not be null and must end with a NUL.
    for (; *words; ++words)
        text_.push_back(static_cast<unsigned char>(*words));
}

DetailPiece::DetailPiece(ULONGLONG number)
{
    // The loop body runs before the test so that 0 gives "0"; 205 grows as "5", "05", "205".
    do {
        text_.insert(text_.begin(), static_cast<char16_t>(u'0' + number % 10));
        number /= 10;
    } while (number);
}

DetailPiece::DetailPiece(Quoted quoted)
{
    text_.reserve(quoted.text.size() + 2);
    text_.push_back(u'"');
    text_.append(quoted.text);
    text_.push_back(u'"');
}

std::u16string DetailSentence(std::initializer_list<DetailPiece> pieces)
{
    std::u16string sentence;
    for (const DetailPiece& piece : pieces) {
        // A quoted piece starts with its quotation mark, so file text that begins with a comma
        // still gets its space.
        if (!sentence.empty() && !StartsWithPunctuation(piece.Text()))
            sentence.push_back(u' ');
        sentence += piece.Text();
    }
    if (!sentence.ends_with(u'.'))
        sentence.push_back(u'.');
    return sentence;
}
