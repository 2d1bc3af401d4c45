/*
 * Checks SQL colouring and the editor's footer. The colouring cases go through Marks, which
 * highlights a throwaway document and turns the resulting formats into one letter per character,
 * so an expected line can be compared by eye.
 */
#include "tsqleditor.h"

#include "columnfont.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The kind each character of a line is painted as: K keyword, C comment, S string, . plain.
QStringList Marks(const QString& text)
{
    QTextDocument document;
    TSqlHighlighter highlighter(&document);
    document.setPlainText(text);
    // Highlights within this call, so the formats can be read without an event loop running.
    highlighter.rehighlight();
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString marks(block.text().size(), u'.');
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            QChar mark = u'.';
            // The order decides: a format both italic and bold counts as a comment. An
            // unrecognised one stays plain.
            if (range.format.fontItalic())
                mark = u'C';
            else if (range.format.fontWeight() == QFont::Bold)
                mark = u'K';
            else if (range.format.foreground().color() == QColor(0, 0, 128))
                mark = u'S';
            for (int i = range.start; i < range.start + range.length && i < marks.size(); ++i)
                marks[i] = mark;
        }
        lines << marks;
    }
    return lines;
}

TEST(SqlHighlighter, KeywordsCommentsAndStrings)
{
    struct Case
    {
        QString text;
        QStringList marks;
    };
    // A doubled quote does not end a string, and comments and strings carry over a line break.
    // Bracketed names and longer words such as "selected" stay plain.
    const Case cases[] = {
        {u"select a from t"_s, {u"KKKKKK...KKKK.."_s}},
        {u"a -- select"_s, {u"..CCCCCCCCC"_s}},
        {u"'it''s' AND"_s, {u"SSSSSSS.KKK"_s}},
        {u"/* a\nselect */ FROM"_s, {u"CCCC"_s, u"CCCCCCCCC.KKKK"_s}},
        {u"'a\nb' OR"_s, {u"SS"_s, u"SS.KK"_s}},
        {u"[select] x"_s, {u".........."_s}},
        {u"selected"_s, {u"........"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Marks(c.text), c.marks) << c.text.toStdString();
}

TEST(SqlEditor, TheFooterTellsLineAndColumn)
{
    TSqlEditor editor;
    editor.setPlainText(u"SELECT 1\nFROM T"_s);
    QTextCursor cursor = editor.textCursor();
    // The second line starts at position 9, after eight characters and the break, so 11 is its
    // third column.
    cursor.setPosition(11);
    editor.setTextCursor(cursor);
    EXPECT_EQ(editor.FooterText(), u"Satır: 2  Sütun: 3"_s);
    EXPECT_TRUE(ColumnsLineUp(editor.font()));
    EXPECT_GT(editor.GutterWidth(), 0);
}

} // namespace
