/*
 * Maps words to nonzero ints through an open-addressing hash table of 1024 slots held in the
 * object itself. Insert and Find upper-case and hash the letters in the same way and move to the
 * next slot on a collision, so a change to one must be made to the other.
 */
#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QtGlobal>
#include <array>

// A case-insensitive table of ASCII words, looked up without allocating.
class WordTable
{
public:
    // Keeps the pointer, so the word must outlive the table. A value of 0 marks a free slot and
    // cannot be stored. A word inserted twice takes two slots, and Find returns the first.
    void Insert(const char* word, int value)
    {
        const qsizetype length = qsizetype(qstrlen(word));
        quint32 h = Hash(QLatin1StringView(word, length));
        while (mSlots[h & kMask].value != 0)
            ++h;
        mSlots[h & kMask] = Slot{word, length, value};
    }

    int Find(QStringView text) const
    {
        if (text.size() > 32 || text.isEmpty())
            return 0;
        quint32 h = 2166136261u;
        for (QChar c : text) {
            char16_t u = c.unicode();
            if (u >= 128)
                return 0;
            if (u >= u'a' && u <= u'z')
                u -= 32;
            h = (h ^ u) * 16777619u;
        }
        // The probe ends at a match or a free slot, so at least one slot must stay free.
        for (;; ++h) {
            const Slot& slot = mSlots[h & kMask];
            if (slot.value == 0)
                return 0;
            if (slot.length == text.size() && Equal(slot.word, text))
                return slot.value;
        }
    }

private:
    static constexpr quint32 kMask = 1023;
    struct Slot
    {
        const char* word = nullptr;
        qsizetype length = 0;
        int value = 0;
    };

    static quint32 Hash(QLatin1StringView word)
    {
        quint32 h = 2166136261u;
        for (char c : word) {
            char16_t u = char16_t(c);
            if (u >= u'a' && u <= u'z')
                u -= 32;
            h = (h ^ u) * 16777619u;
        }
        return h;
    }
    static bool Equal(const char* word, QStringView text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            char16_t u = text[i].unicode();
            if (u >= u'a' && u <= u'z')
                u -= 32;
            char16_t w = char16_t(word[i]);
            if (w >= u'a' && w <= u'z')
                w -= 32;
            if (u != w)
                return false;
        }
        return true;
    }

    std::array<Slot, kMask + 1> mSlots{};
};
