#include "engine/ui/TextLabelLayout.h"

#include "engine/core/Assert.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace engine {
namespace {

// Measurements are whole pixels from the backend; this only absorbs the
// rounding of sums of floats.
constexpr float kTolerance = 0.01f;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

struct Segment {
    std::string text;
    TextStyle style;
    float width = 0.0f;  // kUnmeasured for the rest of a word being broken
    bool isSpace = false;
    int codePoints = 0;
};

constexpr float kUnmeasured = -1.0f;

// A word, or the spaces between words: wrapping happens between tokens.
struct Token {
    std::vector<Segment> segments;
    float width = 0.0f;
    bool isSpace = false;
};

struct Paragraph {
    std::vector<Token> tokens;
    TextStyle breakStyle;  // the style in force at its end, for an empty line
};

struct LineDraft {
    std::vector<Segment> segments;
    TextStyle emptyStyle;
    bool endsParagraph = false;
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;

    float Width() const
    {
        float width = 0.0f;
        for (const Segment& segment : segments) {
            width += segment.width;
        }
        return width;
    }
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

class Measurer {
public:
    explicit Measurer(Font& font) : _font(font) {}

    float Width(std::string_view text, const TextStyle& style)
    {
        return _font.MeasureWidth(text, style.size, style.fontStyle);
    }
    FontMetrics Metrics(const TextStyle& style) { return _font.Metrics(style.size, style.fontStyle); }
    Segment Make(std::string text, const TextStyle& style, bool isSpace)
    {
        const float width = Width(text, style);
        const int codePoints = utf8::CountCodePoints(text);
        return {std::move(text), style, width, isSpace, codePoints};
    }

private:
    Font& _font;
};

std::vector<Paragraph> Tokenize(const std::vector<MarkupPiece>& pieces, const TextStyle& base, Measurer& measure)
{
    std::vector<Paragraph> paragraphs(1);
    paragraphs.back().breakStyle = base;
    for (const MarkupPiece& piece : pieces) {
        if (piece.isLineBreak) {
            paragraphs.back().breakStyle = piece.style;
            paragraphs.emplace_back().breakStyle = piece.style;
            continue;
        }
        paragraphs.back().breakStyle = piece.style;
        const std::string_view text = piece.text;
        std::size_t at = 0;
        while (at < text.size()) {
            const bool isSpace = IsSpace(text[at]);
            std::size_t end = at;
            while (end < text.size() && IsSpace(text[end]) == isSpace) {
                ++end;
            }
            std::vector<Token>& tokens = paragraphs.back().tokens;
            if (tokens.empty() || tokens.back().isSpace != isSpace) {
                tokens.push_back({{}, 0.0f, isSpace});
            }
            Segment segment = measure.Make(std::string(text.substr(at, end - at)), piece.style, isSpace);
            tokens.back().width += segment.width;
            tokens.back().segments.push_back(std::move(segment));
            at = end;
        }
    }
    return paragraphs;
}

int CodePoints(std::span<const Segment> segments)
{
    int count = 0;
    for (const Segment& segment : segments) {
        count += segment.codePoints;
    }
    return count;
}

// The first `count` code points of the segments, re-measured where a
// segment is cut.
std::vector<Segment> TakeCodePoints(std::span<const Segment> segments, int count, Measurer& measure)
{
    std::vector<Segment> taken;
    for (const Segment& segment : segments) {
        if (count <= 0) {
            break;
        }
        if (segment.codePoints <= count) {
            taken.push_back(segment);
            if (segment.width == kUnmeasured) {
                taken.back().width = measure.Width(segment.text, segment.style);
            }
            count -= segment.codePoints;
            continue;
        }
        std::size_t bytes = 0;
        for (int i = 0; i < count; ++i) {
            bytes += utf8::CodePointLength(segment.text, bytes);
        }
        taken.push_back(measure.Make(segment.text.substr(0, bytes), segment.style, segment.isSpace));
        count = 0;
    }
    return taken;
}

float WidthOf(std::span<const Segment> segments)
{
    float width = 0.0f;
    for (const Segment& segment : segments) {
        width += segment.width;
    }
    return width;
}

// The most code points of `segments` whose width (plus `reserve`) fits in
// `available`. Widths grow with the prefix, so the answer is found by
// doubling a prefix until it no longer fits and then halving the gap: the
// cost follows the length of the answer, not of the whole run (a word of
// thousands of characters is broken into short lines this way).
int FittingCodePoints(std::span<const Segment> segments, float available, float reserve, Measurer& measure)
{
    const int total = CodePoints(segments);
    auto fits = [&](int count) {
        return WidthOf(TakeCodePoints(segments, count, measure)) + reserve <= available + kTolerance;
    };
    int low = 0;  // known to fit (no code points always does)
    int bound = 1;
    while (bound <= total && fits(bound)) {
        low = bound;
        bound = bound > total / 2 ? total + 1 : bound * 2;
    }
    int high = std::min(bound, total + 1);  // known not to fit, or past the end
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

// The marks that join the parts of a link, a path or a compound word. A
// word wider than a whole line is broken after one of them before it is
// broken between letters.
bool IsJoinMark(std::string_view codePoint)
{
    return codePoint.size() == 1 && std::string_view("/.?&=-").find(codePoint[0]) != std::string_view::npos;
}

// The most code points, at most `limit`, of `segments` that end just after
// a join mark, or 0 when none does. A run of marks stays together ("//",
// "..."), and the word's last code point is no break. Only the first
// `limit` + 1 code points are read, so that the cost follows the line.
int LastJoinBreak(std::span<const Segment> segments, int limit)
{
    int best = 0;
    int index = 0;
    bool isAfterMark = false;
    for (const Segment& segment : segments) {
        for (std::size_t at = 0; at < segment.text.size() && index <= limit;) {
            const std::size_t length = utf8::CodePointLength(segment.text, at);
            const bool isMark = IsJoinMark(std::string_view(segment.text).substr(at, length));
            if (isAfterMark && !isMark) {
                best = index;
            }
            isAfterMark = isMark;
            at += length;
            ++index;
        }
    }
    return best;
}

void TrimTrailingSpaces(std::vector<Segment>& segments)
{
    while (!segments.empty() && segments.back().isSpace) {
        segments.pop_back();
    }
}

class LineBreaker {
public:
    LineBreaker(float maxWidth, Measurer& measure) : _maxWidth(maxWidth), _measure(measure) {}

    std::vector<LineDraft> Break(const std::vector<Paragraph>& paragraphs)
    {
        for (const Paragraph& paragraph : paragraphs) {
            _line = {};
            _line.emptyStyle = paragraph.breakStyle;
            _hasWord = false;
            for (const Token& token : paragraph.tokens) {
                Add(token);
            }
            Finish(true);
        }
        return std::move(_lines);
    }

    bool HasBrokenWord() const { return _hasBrokenWord; }

private:
    void Add(const Token& token)
    {
        if (token.isSpace) {
            Append(token.segments);
            return;
        }
        if (_hasWord && _line.Width() + token.width > _maxWidth + kTolerance) {
            Finish(false);
        }
        if (_line.Width() + token.width <= _maxWidth + kTolerance) {
            Append(token.segments);
            _hasWord = true;
            return;
        }
        // A word wider than a whole line is broken after a join mark where
        // one fits (a link after '/'), else between characters. What is
        // left of it is word[first...]; the front of a cut segment is
        // dropped without measuring the rest again, so that each line costs
        // what it holds, not what is left of the word.
        std::vector<Segment> word = token.segments;
        std::size_t first = 0;
        int restPoints = CodePoints(word);
        while (true) {
            const std::span<const Segment> rest(word.data() + first, word.size() - first);
            int fitting = FittingCodePoints(rest, _maxWidth - _line.Width(), 0.0f, _measure);
            if (fitting >= restPoints) {
                break;
            }
            if (fitting == 0 && !_line.segments.empty()) {
                Finish(false);
                continue;
            }
            fitting = std::max(fitting, 1);  // always make progress
            if (fitting >= restPoints) {
                break;
            }
            const int atMark = LastJoinBreak(rest, fitting);
            if (atMark > 0) {
                fitting = atMark;
            } else {
                _hasBrokenWord = true;
            }
            Append(TakeCodePoints(rest, fitting, _measure));
            restPoints -= fitting;
            for (int count = fitting; count > 0;) {
                Segment& segment = word[first];
                if (count >= segment.codePoints) {
                    count -= segment.codePoints;
                    ++first;
                    continue;
                }
                std::size_t bytes = 0;
                for (int i = 0; i < count; ++i) {
                    bytes += utf8::CodePointLength(segment.text, bytes);
                }
                segment.text.erase(0, bytes);
                segment.codePoints -= count;
                segment.width = kUnmeasured;
                count = 0;
            }
            Finish(false);
        }
        Append(
            TakeCodePoints(std::span<const Segment>(word.data() + first, word.size() - first), restPoints, _measure));
        _hasWord = true;
    }

    void Append(const std::vector<Segment>& segments)
    {
        _line.segments.insert(_line.segments.end(), segments.begin(), segments.end());
    }

    void Finish(bool endsParagraph)
    {
        TrimTrailingSpaces(_line.segments);
        _line.endsParagraph = endsParagraph;
        const TextStyle style = _line.segments.empty() ? _line.emptyStyle : _line.segments.back().style;
        _lines.push_back(std::move(_line));
        _line = {};
        _line.emptyStyle = style;
        _hasWord = false;
    }

    float _maxWidth;
    Measurer& _measure;
    std::vector<LineDraft> _lines;
    LineDraft _line;
    bool _hasWord = false;
    bool _hasBrokenWord = false;
};

void MeasureLine(LineDraft& line, Measurer& measure)
{
    line.ascent = line.descent = line.height = 0.0f;
    auto include = [&](const TextStyle& style) {
        const FontMetrics metrics = measure.Metrics(style);
        line.ascent = std::max(line.ascent, metrics.ascent);
        line.descent = std::max(line.descent, metrics.descent);
        line.height = std::max(line.height, metrics.lineHeight);
    };
    if (line.segments.empty()) {
        include(line.emptyStyle);
    }
    for (const Segment& segment : line.segments) {
        include(segment.style);
    }
}

// Cuts the line to `maxWidth`, ending it with an ellipsis when asked.
void CutLine(LineDraft& line, float maxWidth, bool withEllipsis, Measurer& measure)
{
    const TextStyle style = line.segments.empty() ? line.emptyStyle : line.segments.back().style;
    const float reserve = withEllipsis ? measure.Width(kEllipsis, style) : 0.0f;
    const int fitting = FittingCodePoints(line.segments, maxWidth, reserve, measure);
    line.segments = TakeCodePoints(line.segments, fitting, measure);
    TrimTrailingSpaces(line.segments);
    if (withEllipsis) {
        line.segments.push_back(measure.Make(std::string(kEllipsis), style, false));
    }
}

float AlignmentOffset(HorizontalAlignment alignment, float available, float width)
{
    switch (alignment) {
    case HorizontalAlignment::Center:
        return (available - width) * 0.5f;
    case HorizontalAlignment::Right:
        return available - width;
    case HorizontalAlignment::Left:
    case HorizontalAlignment::Justified:
        break;
    }
    return 0.0f;
}

TextLine PlaceLine(const LineDraft& draft, const TextLayoutSettings& settings, float left, float available,
                   float baseline, Measurer& measure)
{
    TextLine line;
    line.width = draft.Width();
    line.ascent = draft.ascent;
    line.descent = draft.descent;
    line.height = draft.height;
    line.baseline = baseline;
    line.characterCount = CodePoints(draft.segments);

    float extraPerSpace = 0.0f;
    const bool isJustified = settings.horizontalAlignment == HorizontalAlignment::Justified && !draft.endsParagraph;
    if (isJustified) {
        const auto spaces = std::count_if(draft.segments.begin(), draft.segments.end(),
                                          [](const Segment& segment) { return segment.isSpace; });
        if (spaces > 0 && available > line.width) {
            extraPerSpace = (available - line.width) / static_cast<float>(spaces);
        }
    }
    float x = left + AlignmentOffset(settings.horizontalAlignment, available, line.width);
    bool isAfterGap = false;
    for (const Segment& segment : draft.segments) {
        if (extraPerSpace > 0.0f && segment.isSpace) {
            // Stretched spaces draw nothing; the next word starts a new run.
            x += segment.width + extraPerSpace;
            isAfterGap = true;
            continue;
        }
        if (!line.runs.empty() && !isAfterGap && line.runs.back().style == segment.style) {
            line.runs.back().text += segment.text;
            line.runs.back().width += segment.width;
        } else {
            const FontMetrics metrics = measure.Metrics(segment.style);
            line.runs.push_back(
                {segment.text, segment.style, {x, baseline}, segment.width, metrics.ascent, metrics.descent});
        }
        x += segment.width;
        isAfterGap = false;
    }
    return line;
}

}  // namespace

TextLayout BuildTextLayout(std::string_view text, const TextLayoutSettings& settings, Rect rect)
{
    ENGINE_ASSERT(settings.font != nullptr, "a text layout needs a font");
    Measurer measure(*settings.font);
    // Tags are read against the unscaled size, then every size is scaled,
    // so that <size> keeps its proportion to the base size.
    const float scale = settings.tagSizeScale > 0.0f ? settings.tagSizeScale : 1.0f;
    const TextStyle unscaled{settings.fontStyle, std::max(settings.fontSize, 1.0f) / scale, std::nullopt};
    std::vector<MarkupPiece> pieces = ParseMarkup(text, unscaled, settings.isRichText);
    TextStyle base = unscaled;
    base.size = std::max(settings.fontSize, 1.0f);
    TextLayout layout;
    layout.fontSize = base.size;
    for (MarkupPiece& piece : pieces) {
        piece.style.size = std::max(piece.style.size * scale, 1.0f);
        layout.characterCount += utf8::CountCodePoints(piece.text);
    }

    const bool hasWidth = std::isfinite(rect.width) && rect.width > 0.0f;
    const bool hasHeight = std::isfinite(rect.height);
    const float wrapWidth = settings.isWordWrapping && hasWidth ? rect.width : std::numeric_limits<float>::infinity();
    LineBreaker breaker(wrapWidth, measure);
    std::vector<LineDraft> drafts = breaker.Break(Tokenize(pieces, base, measure));
    layout.hasBrokenWord = breaker.HasBrokenWord();

    for (LineDraft& draft : drafts) {
        MeasureLine(draft, measure);
        layout.size.x = std::max(layout.size.x, draft.Width());
        layout.size.y += draft.height;
    }
    const bool isTooWide = hasWidth && layout.size.x > rect.width + kTolerance;
    const bool isTooTall = hasHeight && layout.size.y > rect.height + kTolerance;
    layout.isOverflowing = layout.characterCount > 0 && (isTooWide || isTooTall);

    if (settings.overflow != TextOverflow::Overflow) {
        const bool withEllipsis = settings.overflow == TextOverflow::Ellipsis;
        if (isTooTall) {
            float used = 0.0f;
            std::size_t kept = 0;
            while (kept < drafts.size() && used + drafts[kept].height <= rect.height + kTolerance) {
                used += drafts[kept].height;
                ++kept;
            }
            if (kept < drafts.size()) {
                drafts.resize(kept);
                layout.isTruncated = true;
                if (withEllipsis && kept > 0) {
                    CutLine(drafts.back(), hasWidth ? rect.width : std::numeric_limits<float>::infinity(), true,
                            measure);
                }
            }
        }
        if (hasWidth) {
            for (LineDraft& draft : drafts) {
                if (draft.Width() > rect.width + kTolerance) {
                    const bool endsWithEllipsis = !draft.segments.empty() && draft.segments.back().text == kEllipsis;
                    CutLine(draft, rect.width, withEllipsis && !endsWithEllipsis, measure);
                    layout.isTruncated = true;
                }
            }
        }
    }

    float shownHeight = 0.0f;
    for (const LineDraft& draft : drafts) {
        shownHeight += draft.height;
    }
    float top = rect.YMax();
    if (!hasHeight || settings.verticalAlignment == VerticalAlignment::Bottom) {
        top = rect.y + shownHeight;
    } else if (settings.verticalAlignment == VerticalAlignment::Middle) {
        top = rect.Center().y + shownHeight * 0.5f;
    }
    const float available = hasWidth ? rect.width : layout.size.x;
    for (const LineDraft& draft : drafts) {
        layout.lines.push_back(PlaceLine(draft, settings, rect.x, available, top - draft.ascent, measure));
        top -= draft.height;
    }
    return layout;
}

}  // namespace engine
