#pragma once

#include "listcondition.h"

#include <QString>

// The editing screens the system's logic opens from below the GUI: the language
// dictionary, the rights editor, the settings editor and the database choice, with the
// questions of who may open them. Each screen this version does not have tells the user
// so through the dialog seam; the GUI installs an implementation with the screens it has.
class Editors
{
public:
    virtual ~Editors() = default;

    // The dictionary editor for the form named `formName`.
    virtual void ShowDictionaryEditor(const QString& formName);
    // The rights editor on the USERD rows `filter` selects (RightsEditorCondition);
    // returns when it is closed.
    virtual void ShowRightsEditor(const SqlCondition& filter);
    // The settings editor on the CONFIG rows `filter` selects (ConfigEditorCondition and
    // its kin, adminforms.h); returns when it is closed.
    virtual void ShowSettingsEditor(const SqlCondition& filter);
    // The database choice, when no connection string can be built. Returns its modal
    // result (0 when nothing was chosen).
    virtual int ShowDatabaseChoice();

    // Whether the logged-in user may open the rights editor: by default only when a system
    // password is set, as an empty one would let anybody in.
    virtual bool RightsEditorAllowed();
    // Whether the logged-in user may edit captions in place; by default nobody.
    virtual bool CaptionEditAllowed() { return false; }
};

// What the user is told for a screen this version does not have.
inline constexpr char16_t kNoDictionaryEditor[] = u"Sözlük düzenleyici bu sürümde henüz yok.";
inline constexpr char16_t kNoRightsEditor[] = u"Yetki düzenleyici bu sürümde henüz yok.";
inline constexpr char16_t kNoSettingsEditor[] = u"Ayar düzenleyici bu sürümde henüz yok.";
inline constexpr char16_t kNoDatabaseChoice[] = u"Veritabanı seçim ekranı bu sürümde henüz yok.";

// The editors in force; never null.
Editors& CurrentEditors();
// Installs `editors` (not owned; nullptr restores the default, which has none of the screens).
void SetEditors(Editors* editors);
