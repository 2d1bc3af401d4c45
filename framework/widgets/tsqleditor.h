#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QLabel;

// Colours SQL text as the system's editors show it: keywords bold, comments navy italic,
// strings navy. Comments and strings span lines as the server reads them.
class TSqlHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TSqlHighlighter(QTextDocument* document);

    // Whether `word` is one of the keywords shown bold (case is ignored).
    static bool IsKeyword(QStringView word);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat mKeyword;
    QTextCharFormat mComment;
    QTextCharFormat mString;
};

// A plain-text SQL editor in a fixed-pitch font with the highlighter, line numbers in a gutter
// and a footer that tells the cursor's line and column.
class TSqlEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TSqlEditor(QWidget* parent = nullptr);

    TSqlHighlighter* Highlighter() const { return mHighlighter; }
    // "Satır: 3  Sütun: 12".
    QString FooterText() const;
    int GutterWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintGutter(QPaintEvent* event);
    void UpdateMargins();
    void PlaceParts();

    friend class SqlEditorGutter;
    TSqlHighlighter* mHighlighter = nullptr;
    QWidget* mGutter = nullptr;
    QLabel* mFooter = nullptr;
};
