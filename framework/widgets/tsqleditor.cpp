/*
 * Colours SQL text and frames its editor with line numbers and a cursor footer. The highlighter
 * scans one block at a time as a small state machine, and the state left at a block's end is where
 * the next block starts, which carries comments and strings across lines. The editor reserves
 * viewport margins for the gutter and the footer, both its child widgets, and places them again on
 * a resize or when the number of lines changes.
 */
#include "tsqleditor.h"

#include "formstyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Stored as Qt's block state. Qt reports -1 before the first block, which highlightBlock takes as
// Plain.
enum BlockState { Plain = 0, InComment = 1, InString = 2 };

// Built once, on first use. Entries must be in capitals, because IsKeyword converts the word to
// upper case before looking it up.
const QSet<QString>& Keywords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"ADD",      "ALL",     "ALTER",    "AND",      "ANY",     "AS",       "ASC",      "BEGIN",  "BETWEEN",
              "BY",       "CASE",    "CAST",     "COLLATE",  "COLUMN",  "COMMIT",   "CONVERT",  "CREATE", "CROSS",
              "DATABASE", "DECLARE", "DEFAULT",  "DELETE",   "DESC",    "DISTINCT", "DROP",     "ELSE",   "END",
              "EXEC",     "EXECUTE", "EXISTS",   "FETCH",    "FOR",     "FOREIGN",  "FROM",     "FULL",   "FUNCTION",
              "GROUP",    "HAVING",  "IDENTITY", "IF",       "IN",      "INDEX",    "INNER",    "INSERT", "INTO",
              "IS",       "JOIN",    "KEY",      "LEFT",     "LIKE",    "NOCOUNT",  "NOLOCK",   "NOT",    "NULL",
              "OFFSET",   "ON",      "OR",       "ORDER",    "OUTER",   "OVER",     "PERCENT",  "PRIMARY", "PROCEDURE",
              "RETURN",   "RIGHT",   "ROLLBACK", "ROWS",     "SELECT",  "SET",      "TABLE",    "THEN",   "TOP",
              "TRANSACTION", "TRUNCATE", "UNION", "UNIQUE",  "UPDATE",  "VALUES",   "VIEW",     "WHEN",   "WHERE",
              "WHILE",    "WITH"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

} // namespace

// Hands its painting to the editor, which can reach the protected block geometry of
// QPlainTextEdit. It is a child of the editor, so the plain pointer does not outlive it.
class SqlEditorGutter : public QWidget
{
public:
    explicit SqlEditorGutter(TSqlEditor* editor) : QWidget(editor), mEditor(editor) {}

protected:
    void paintEvent(QPaintEvent* event) override { mEditor->PaintGutter(event); }

private:
    TSqlEditor* mEditor;
};

TSqlHighlighter::TSqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    mKeyword.setFontWeight(QFont::Bold);
    mComment.setForeground(QColor(0, 0, 128));
    mComment.setFontItalic(true);
    mString.setForeground(QColor(0, 0, 128));
}

bool TSqlHighlighter::IsKeyword(QStringView word)
{
    return Keywords().contains(word.toString().toUpper());
}

void TSqlHighlighter::highlightBlock(const QString& text)
{
    // An empty line skips the loop and passes the state on unchanged, so a blank line does not end
    // a comment or string.
    int state = previousBlockState() < 0 ? Plain : previousBlockState();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (state == InComment) {
            const qsizetype end = text.indexOf(u"*/"_s, i);
            const qsizetype stop = end < 0 ? n : end + 2;
            setFormat(int(i), int(stop - i), mComment);
            i = stop;
            if (end >= 0)
                state = Plain;
            continue;
        }
        if (state == InString) {
            qsizetype j = i;
            bool closed = false;
            while (j < n) {
                if (text[j] == u'\'') {
                    // A doubled quote is a quote within the string, not its end. In 'it''s' the
                    // pair at 3 and 4 is skipped, and the quote at 6 closes the string.
                    if (j + 1 < n && text[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            setFormat(int(i), int(j - i), mString);
            i = j;
            if (closed)
                state = Plain;
            continue;
        }
        const QChar c = text[i];
        // Tested only in the Plain state, so dashes within a string or block comment start
        // nothing. The state stays Plain, which ends this comment with its line.
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            setFormat(int(i), int(n - i), mComment);
            break;
        }
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            state = InComment;
            setFormat(int(i), 2, mComment);
            i += 2;
            continue;
        }
        if (c == u'\'') {
            state = InString;
            setFormat(int(i), 1, mString);
            ++i;
            continue;
        }
        // The jump also keeps quotes and dashes within the brackets from starting a string or
        // comment.
        if (c == u'[') {
            // A bracketed name is a name even when it spells a keyword.
            const qsizetype end = text.indexOf(u']', i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            // The whole word is taken before the lookup, so ORDER_ID is one word and its ORDER is
            // not made bold.
            qsizetype j = i;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            if (IsKeyword(QStringView(text).mid(i, j - i)))
                setFormat(int(i), int(j - i), mKeyword);
            i = j;
            continue;
        }
        ++i;
    }
    // When this differs from the block's former state, Qt highlights the next block too, so
    // opening a comment recolours the lines below it.
    setCurrentBlockState(state);
}

TSqlEditor::TSqlEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setFont(FixedPitchFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    mHighlighter = new TSqlHighlighter(document());
    mGutter = new SqlEditorGutter(this);
    mFooter = new QLabel(this);
    mFooter->setObjectName(u"lblFooter"_s);
    mFooter->setAutoFillBackground(true);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TSqlEditor::UpdateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A vertical scroll moves the pixels already painted; other updates repaint only the strip
        // beside the changed text.
        if (dy)
            mGutter->scroll(0, dy);
        else
            mGutter->update(0, rect.y(), mGutter->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { mFooter->setText(FooterText()); });
    // The text is set before UpdateMargins, which takes the bottom margin from the label's size
    // hint.
    mFooter->setText(FooterText());
    UpdateMargins();
}

QString TSqlEditor::FooterText() const
{
    const QTextCursor cursor = textCursor();
    return u"Satır: %1  Sütun: %2"_s.arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1);
}

int TSqlEditor::GutterWidth() const
{
    const int digits = QString::number(qMax(1, blockCount())).size();
    return 8 + fontMetrics().horizontalAdvance(u'9') * qMax(3, digits);
}

void TSqlEditor::UpdateMargins()
{
    setViewportMargins(GutterWidth(), 0, 0, mFooter->sizeHint().height());
    PlaceParts();
}

void TSqlEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    PlaceParts();
}

void TSqlEditor::PlaceParts()
{
    const QRect area = contentsRect();
    const int footer = mFooter->sizeHint().height();
    mGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height() - footer);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a height of 300
    // and a footer of 16, the gutter covers rows 0 to 283 and the footer starts at 284.
    mFooter->setGeometry(area.left(), area.bottom() - footer + 1, area.width(), footer);
}

void TSqlEditor::PaintGutter(QPaintEvent* event)
{
    QPainter painter(mGutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    // The viewport has no top margin, so its block positions serve in the gutter unshifted. The
    // walk starts at the first visible block and ends below the area to repaint, whatever the
    // document's length.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible())
            painter.drawText(0, top, mGutter->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}
