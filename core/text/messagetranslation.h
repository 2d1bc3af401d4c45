#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The text the message box shows for a caller's message. Messages are looked up in the
// language dictionary under their folded key (FoldTurkishLetters); without a translation
// the caller's own text is shown.

// `msg` in the active language, or `msg` itself.
QString TranslateMessage(const QString& msg);
// The translation of `msg` filled with `args`. A translation whose placeholders differ from
// those of `msg` (another count, order or conversion) is not used: the caller's own text
// is filled instead, so a faulty dictionary entry never garbles a message.
QString TranslateMessage(const QString& msg, const QVariantList& args);

// `translation` (the dictionary's text for `msg`) filled with `args` when its placeholders
// are those of `msg`; otherwise `msg` filled. Never throws.
QString FillTranslation(const QString& msg, const QString& translation, const QVariantList& args);

// The conversions of a message format in order, each as its lower-case letter ("%-5.2f"
// gives "f"); "%%" is no placeholder.
QStringList MessagePlaceholders(const QString& format);
