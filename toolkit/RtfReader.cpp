// A single-pass, non-recursive RTF reader that writes straight into a QTextDocument.
#include "toolkit/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace tk {

namespace {

// Deeper groups than this share the innermost tracked state, so a file of
// nothing but open braces costs neither memory nor time.
constexpr std::size_t kMaxGroupDepth = 1000;
// Control-word parameters saturate here; nothing meaningful is larger.
constexpr long long kParameterLimit = 1'000'000'000;
// Font sizes in half-points: 1 pt to 1638 pt.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
// Used when \fs comes without a number and restored by \plain: 24 half-points is 12 pt.
constexpr int kDefaultHalfPoints = 24;

// Windows-1252 for 0x80..0x9F; the five unassigned bytes map to the C1 code
// points with the same value, as browsers do.
// clang-format off
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char16_t fromCp1252(unsigned char byte)
{
    // Only 0x80..0x9F go through the table, at index byte - 0x80 (0x85 reads entry 5); every other
    // byte becomes the code point of the same number.
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

// ASCII letters only, so a byte of 0x80 or above ends a control word's name.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The -1 for a non-hex character is what readHexEscape takes as a cut-short escape.
int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where a character goes: Text into the document, FontTable into the name of the font being read,
// ColorTable where only ';' counts, Skip nowhere. Control words in a Skip group are ignored too,
// and nested groups inherit the destination.
enum class Destination { Text, FontTable, ColorTable, Skip };

// put() compares the whole struct to decide when the pending run must be inserted; the defaults
// are what \plain restores.
struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = kDefaultHalfPoints;
    int font = -1; // -1: the document's default font
    int color = -1; // -1, or an index missing from the colour table: the view's own colour
    bool operator==(const CharProps&) const = default;
};

// Everything RTF saves at "{" and restores at "}".
struct GroupState {
    CharProps chars;
    // Empty means no alignment was set, and finishParagraph then leaves the block's own alignment.
    Qt::Alignment alignment;
    Destination destination = Destination::Text;
    int unicodeFallback = 1;
};

// clang-format off
enum class Op {
    // Several control words share an op; ControlWordEntry::value tells them apart.
    Bold, Italic, Underline, UnderlineNone, FontSize, Color, Font, Plain,
    Par, Pard, Align, Symbol, Unicode, UnicodeFallback, DefaultFont,
    FontTable, ColorTable, Red, Green, Blue, SkipGroup,
};
// clang-format on

struct ControlWordEntry {
    std::string_view name;
    Op op;
    // The alignment flag for Align, the UTF-16 code unit for Symbol, 0 for the rest.
    int value = 0;
};

// clang-format off
constexpr ControlWordEntry kControlWords[] = {
    {"b", Op::Bold}, {"i", Op::Italic}, {"ul", Op::Underline}, {"ulnone", Op::UnderlineNone},
    {"fs", Op::FontSize}, {"cf", Op::Color}, {"f", Op::Font}, {"plain", Op::Plain},
    {"par", Op::Par}, {"page", Op::Par}, {"pard", Op::Pard},
    {"ql", Op::Align, Qt::AlignLeft}, {"qr", Op::Align, Qt::AlignRight},
    {"qc", Op::Align, Qt::AlignHCenter}, {"qj", Op::Align, Qt::AlignJustify},
    {"u", Op::Unicode}, {"uc", Op::UnicodeFallback}, {"deff", Op::DefaultFont},
    {"fonttbl", Op::FontTable}, {"colortbl", Op::ColorTable},
    {"red", Op::Red}, {"green", Op::Green}, {"blue", Op::Blue},
    {"emdash", Op::Symbol, 0x2014}, {"endash", Op::Symbol, 0x2013},
    {"emspace", Op::Symbol, 0x2003}, {"enspace", Op::Symbol, 0x2002},
    {"lquote", Op::Symbol, 0x2018}, {"rquote", Op::Symbol, 0x2019},
    {"ldblquote", Op::Symbol, 0x201C}, {"rdblquote", Op::Symbol, 0x201D},
    {"bullet", Op::Symbol, 0x2022}, {"tab", Op::Symbol, '\t'},
    {"line", Op::Symbol, QChar::LineSeparator},
    // Destinations whose contents are never shown.
    {"info", Op::SkipGroup}, {"stylesheet", Op::SkipGroup}, {"pict", Op::SkipGroup},
    {"object", Op::SkipGroup}, {"fldinst", Op::SkipGroup}, {"footnote", Op::SkipGroup},
    {"annotation", Op::SkipGroup}, {"header", Op::SkipGroup}, {"headerl", Op::SkipGroup},
    {"headerr", Op::SkipGroup}, {"headerf", Op::SkipGroup}, {"footer", Op::SkipGroup},
    {"footerl", Op::SkipGroup}, {"footerr", Op::SkipGroup}, {"footerf", Op::SkipGroup},
    {"listtable", Op::SkipGroup}, {"listoverridetable", Op::SkipGroup},
    {"revtbl", Op::SkipGroup}, {"rsidtbl", Op::SkipGroup}, {"filetbl", Op::SkipGroup},
    {"themedata", Op::SkipGroup}, {"colorschememapping", Op::SkipGroup},
    {"latentstyles", Op::SkipGroup}, {"datastore", Op::SkipGroup},
    {"xmlnstbl", Op::SkipGroup}, {"generator", Op::SkipGroup},
};
// clang-format on

const ControlWordEntry* findControlWord(std::string_view name)
{
    // A linear search with exact, case-sensitive names, so "\B" or any unknown word finds nothing
    // and is ignored.
    const auto* end = std::end(kControlWords);
    const auto* it =
        std::find_if(std::begin(kControlWords), end, [name](const ControlWordEntry& e) { return e.name == name; });
    return it == end ? nullptr : it;
}

// One reader per load. read() walks the bytes once, keeps a stack of GroupState copied at "{" and
// popped at "}", and gathers characters with equal properties in pending_ before inserting them at
// cursor_. The font and colour tables fill fonts_ and colors_, which charFormat() consults when a
// run is inserted.
class RtfReader {
public:
    // in_ is only a view: the bytes must outlive the reader.
    RtfReader(QTextDocument& document, QByteArrayView rtf) : in_(rtf), cursor_(&document) {}

    void read()
    {
        // The bottom entry is the state outside every group; closeGroup never pops it, so state()
        // always has an entry.
        stack_.emplace_back();
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': readControl(); break;
            case '\r':
            case '\n': break; // line breaks in the source are layout of the file, not text
            default:
                if (!consumeFallback()) putByte(static_cast<unsigned char>(c));
            }
        }
        // Text after the last "}", or in a file whose outer group never closes, still reaches the
        // document.
        finishParagraph();
    }

private:
    GroupState& state() { return stack_.back(); }

    void openGroup()
    {
        // A group boundary cancels any fallback still owed, so it cannot eat characters of the
        // next group.
        fallbackLeft_ = 0;
        // The base entry counts, so 999 "{" fill the stack to 1000; from the 1000th on only
        // untrackedDepth_ grows, and formatting set in those groups lands in the innermost tracked
        // state.
        if (stack_.size() < kMaxGroupDepth)
            stack_.push_back(stack_.back());
        else
            ++untrackedDepth_;
    }

    void closeGroup()
    {
        fallbackLeft_ = 0;
        // Untracked groups were opened last, so they close first; there is no entry of theirs to
        // pop.
        if (untrackedDepth_ > 0) {
            --untrackedDepth_;
            return;
        }
        if (stack_.size() <= 1) return; // a stray "}" closes nothing
        if (state().destination == Destination::FontTable)
            commitFont(); // some writers leave out the ";" before a font entry's "}"
        if (stack_.size() == 2) finishParagraph(); // the document's last paragraph ends with its group, not with a \par
        // Popping restores the formatting, alignment and destination saved at the matching "{", so
        // the end of a table group returns to Text.
        stack_.pop_back();
    }

    // After a \uN the next N characters are the fallback for readers without Unicode.
    bool consumeFallback()
    {
        if (fallbackLeft_ <= 0) return false;
        --fallbackLeft_;
        return true;
    }

    void readControl()
    {
        // A backslash as the input's last byte is dropped.
        if (pos_ >= in_.size()) return;
        if (isLetter(in_[pos_]))
            readControlWord();
        else
            readControlSymbol(in_[pos_++]);
    }

    void readControlWord()
    {
        const qsizetype start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        // A view into the input, valid as long as in_.
        const std::string_view name(in_.data() + start, std::size_t(pos_ - start));

        bool negative = false;
        // '-' counts only when a digit follows, so in "\b-" the word has no parameter and the '-'
        // is read as text.
        if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        // Tells "\b" (on) from "\b0" (off).
        const bool hasParam = pos_ < in_.size() && isDigit(in_[pos_]);
        long long value = 0;
        // Saturating at each step keeps the value from overflowing however many digits follow:
        // "\fs99999999999" gives 1'000'000'000, which fits an int and is clamped again by the op.
        while (pos_ < in_.size() && isDigit(in_[pos_]))
            value = std::min(value * 10 + (in_[pos_++] - '0'), kParameterLimit);
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_; // the delimiting space belongs to the control word

        // A control word inside the fallback is one fallback character and is not applied, though
        // its parameter was consumed.
        if (consumeFallback()) return;
        applyControlWord(name, hasParam, int(negative ? -value : value));
    }

    void readControlSymbol(char symbol)
    {
        // Handled before the fallback check because the two hex digits must be consumed either
        // way; readHexEscape checks the fallback itself.
        if (symbol == '\'') {
            readHexEscape();
            return;
        }
        if (consumeFallback()) return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}': put(char16_t(symbol)); break;
        case '~': put(0x00A0); break;
        case '_': put(0x2011); break;
        // Any group marked "\*" is skipped whatever word follows; its "}" restores the
        // destination.
        case '*': state().destination = Destination::Skip; break;
        case '\r':
        // A backslash before a line break acts as \par.
        case '\n': paragraph(); break;
        default: break; // "\-" (optional hyphen) and the rest show nothing
        }
    }

    void readHexEscape()
    {
        int byte = 0;
        for (int digits = 0; digits < 2; ++digits) {
            // In "\'4x" the '4' is consumed, nothing is put, and the 'x' is read as ordinary text.
            const int v = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
            if (v < 0) return; // a truncated escape is dropped
            byte = byte * 16 + v;
            ++pos_;
        }
        if (!consumeFallback()) putByte(static_cast<unsigned char>(byte));
    }

    void applyControlWord(std::string_view name, bool hasParam, int param)
    {
        // A skipped group ignores every control word, \par and table words included.
        if (state().destination == Destination::Skip) return;
        const ControlWordEntry* entry = findControlWord(name);
        if (!entry) return;
        // "\b" and "\b1" switch on, "\b0" off; any nonzero value, even a negative one, counts as
        // on.
        const bool on = !hasParam || param != 0;
        CharProps& chars = state().chars;
        switch (entry->op) {
        case Op::Bold: chars.bold = on; break;
        case Op::Italic: chars.italic = on; break;
        case Op::Underline: chars.underline = on; break;
        case Op::UnderlineNone: chars.underline = false; break;
        case Op::FontSize:
            // "\fs0" becomes 2 half-points (1 pt); "\fs40" is 20 pt.
            chars.halfPoints = hasParam ? std::clamp(param, kMinHalfPoints, kMaxHalfPoints) : kDefaultHalfPoints;
            break;
        // A bare "\cf" means index 0.
        case Op::Color: chars.color = hasParam ? param : 0; break;
        case Op::Font:
            // Inside the font table \fN numbers the entry being read; elsewhere it picks the run's
            // font.
            if (state().destination == Destination::FontTable)
                fontNumber_ = hasParam ? param : -1;
            else
                chars.font = hasParam ? param : -1;
            break;
        // Only character properties reset; alignment and destination stay.
        case Op::Plain: chars = CharProps{}; break;
        case Op::Par: paragraph(); break;
        case Op::Pard: state().alignment = {}; break;
        case Op::Align: state().alignment = Qt::Alignment(entry->value); break;
        case Op::Symbol: put(char16_t(entry->value)); break;
        case Op::Unicode:
            if (hasParam) {
                // Negative values are how RTF writes code units above 32767.
                put(char16_t(param & 0xFFFF));
                fallbackLeft_ = state().unicodeFallback;
            }
            break;
        case Op::UnicodeFallback: state().unicodeFallback = hasParam ? std::max(param, 0) : 1; break;
        // A bare "\deff" sets font 0, since param is then 0.
        case Op::DefaultFont: defaultFont_ = param; break;
        case Op::FontTable:
            state().destination = Destination::FontTable;
            fontNumber_ = -1;
            fontName_.clear();
            break;
        case Op::ColorTable:
            state().destination = Destination::ColorTable;
            colorEntry_ = {};
            break;
        case Op::Red: setColorComponent(0, param); break;
        case Op::Green: setColorComponent(1, param); break;
        case Op::Blue: setColorComponent(2, param); break;
        case Op::SkipGroup: state().destination = Destination::Skip; break;
        }
    }

    // which indexes rgb (0 red, 1 green, 2 blue); outside the colour table it does nothing.
    void setColorComponent(int which, int value)
    {
        if (state().destination != Destination::ColorTable) return;
        // "\red300" is stored as 255.
        colorEntry_.rgb[which] = std::clamp(value, 0, 255);
        colorEntry_.given = true;
    }

    // Bytes are Windows-1252; control characters other than tab carry no text.
    void putByte(unsigned char byte)
    {
        // Bytes below 0x20 other than tab are dropped; CR and LF never get here.
        if (byte == '\t' || byte >= 0x20) put(fromCp1252(byte));
    }

    void put(char16_t unit)
    {
        if (unit < 0x20 && unit != '\t') return;
        switch (state().destination) {
        case Destination::Text:
            // A change of properties ends the pending run: for "ab{\b c}" the "ab" is inserted
            // when the bold "c" arrives, and "c" waits for the next change or paragraph end.
            if (!pending_.isEmpty() && pendingProps_ != state().chars) flushText();
            if (pending_.isEmpty()) pendingProps_ = state().chars;
            pending_.append(QChar(unit));
            break;
        case Destination::FontTable:
            // ';' ends an entry; other characters build the name, so "{\f0\fswiss Arial;}" records
            // font 0 as "Arial" (\fswiss is unknown and ignored).
            if (unit == ';')
                commitFont();
            else
                fontName_.append(QChar(unit));
            break;
        case Destination::ColorTable:
            // Each ';' appends one entry, so entry positions are the \cf numbers:
            // "{\colortbl;\red255\green0\blue0;}" gives entry 0 automatic and entry 1 red.
            if (unit == ';') {
                // An entry without components is the "auto" colour: the view's own.
                colors_.push_back(colorEntry_.given ? std::optional(
                                      QColor(colorEntry_.rgb[0], colorEntry_.rgb[1], colorEntry_.rgb[2]))
                                                    : std::nullopt);
                // The next entry starts without components.
                colorEntry_ = {};
            }
            break;
        case Destination::Skip: break;
        }
    }

    void commitFont()
    {
        const QString name = fontName_.trimmed();
        // Entries without a number or with a blank name are dropped; a later entry with the same
        // number replaces the earlier.
        if (fontNumber_ >= 0 && !name.isEmpty()) fonts_.insert(fontNumber_, name);
        fontName_.clear();
    }

    void paragraph()
    {
        // A \par inside a table or a skipped group does nothing.
        if (state().destination != Destination::Text) return;
        finishParagraph();
        // The new block takes the current character format so that an empty
        // paragraph is as high as its font.
        cursor_.insertBlock(QTextBlockFormat(), charFormat(state().chars));
    }

    // A paragraph takes the alignment in effect where it ends.
    void finishParagraph()
    {
        flushText();
        if (!state().alignment) return; // every block starts out with the natural alignment
        // The cursor is still in the paragraph being finished, since paragraph() inserts the new
        // block only afterwards.
        QTextBlockFormat format = cursor_.blockFormat();
        format.setAlignment(state().alignment);
        cursor_.setBlockFormat(format);
    }

    void flushText()
    {
        if (pending_.isEmpty()) return;
        cursor_.insertText(pending_, charFormat(pendingProps_));
        pending_.clear();
    }

    QTextCharFormat charFormat(const CharProps& chars) const
    {
        QTextCharFormat format;
        // A run without \f uses the \deff font; a number missing from the table sets no family,
        // and the document's default font shows.
        const auto font = fonts_.constFind(chars.font >= 0 ? chars.font : defaultFont_);
        if (font != fonts_.cend()) format.setFontFamilies({*font});
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        // Half-points to points: 24 gives 12.0.
        format.setFontPointSize(chars.halfPoints / 2.0);
        // An index past the table or an automatic entry sets no foreground, leaving the view's
        // colour.
        if (chars.color >= 0 && std::size_t(chars.color) < colors_.size() && colors_[std::size_t(chars.color)])
            format.setForeground(*colors_[std::size_t(chars.color)]);
        return format;
    }

    QByteArrayView in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;

    std::vector<GroupState> stack_;
    // Groups opened beyond kMaxGroupDepth, which have no entry on the stack.
    qsizetype untrackedDepth_ = 0;
    int fallbackLeft_ = 0;

    QHash<int, QString> fonts_;
    int defaultFont_ = 0;
    // -1 while the entry being read has no number.
    int fontNumber_ = -1;
    QString fontName_;

    struct ColorEntry {
        int rgb[3] = {0, 0, 0};
        // Whether any component was seen; without one the entry is automatic.
        bool given = false;
    } colorEntry_;
    std::vector<std::optional<QColor>> colors_;

    // The run not yet inserted; pendingProps_ holds its properties and means something only while
    // pending_ is not empty.
    QString pending_;
    CharProps pendingProps_;
};

bool looksLikeRtf(QByteArrayView bytes)
{
    // Leading spaces, tabs and line breaks are allowed before "{\rtf".
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    // The match is case-sensitive and on the prefix only, so "{\rtf1" passes.
    return bytes.sliced(i).startsWith("{\\rtf");
}

// Non-RTF input is shown as it stands, one paragraph per line.
QString plainText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            // CRLF and a lone CR each become one line break; LF is kept by the branch below, other
            // control bytes are dropped.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            text.append(u'\n');
        } else if (byte == '\n' || byte == '\t' || byte >= 0x20) {
            text.append(QChar(fromCp1252(byte)));
        }
    }
    return text;
}

} // namespace

void loadRtf(QTextDocument& document, QByteArrayView rtf)
{
    // Loading is not an edit the user could undo.
    const bool undo = document.isUndoRedoEnabled();
    // The clear and the insertions leave no undo steps; the caller's setting comes back at the
    // end.
    document.setUndoRedoEnabled(false);
    document.clear();
    if (looksLikeRtf(rtf)) {
        RtfReader reader(document, rtf);
        // A second cursor on the same document opens the edit block around the reader's
        // insertions.
        QTextCursor batch(&document);
        batch.beginEditBlock(); // one layout pass instead of one per insertion
        reader.read();
        batch.endEditBlock();
    } else {
        document.setPlainText(plainText(rtf));
    }
    document.setUndoRedoEnabled(undo);
}

} // namespace tk
