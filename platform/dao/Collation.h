// PtBrCollation: the text order of every Text and Memo column (Portuguese, case-insensitive, accents count).
#pragma once

#include <QCollator>
#include <QStringView>
#include <array>
#include <cstdint>

struct sqlite3;

namespace dao {

// Registered on the connection as "PTBR". Case differences are ignored, accents are a secondary
// difference ("Angela" < "Ângela" < "Antonio"). Names are mostly plain ASCII and accented Latin
// letters, so a pair made only of those is compared through tables taken from the collator itself
// at start-up: by its letters, and where those are all equal, by the first accent that differs.
// Anything else goes to QCollator.
class PtBrCollation {
public:
    static PtBrCollation &instance();
    static void registerOn(sqlite3 *db);   // throws nothing; returns quietly when the engine refuses

    int compare(QStringView a, QStringView b) const;
    int compareUtf8(const char *a, int na, const char *b, int nb) const;
    // The full collator, with no fast path: the reference the fast path must agree with.
    int compareSlow(QStringView a, QStringView b) const;

private:
    PtBrCollation();
    int slowUtf8(const char *a, int na, const char *b, int nb) const;

    static constexpr std::uint8_t kAcentoAoColador = 0xFF;

    QCollator collator_;
    // Per Latin-1 code point: the weight of its letter, equal for characters that differ only in case
    // or accent (0 = not on the fast path); and the weight of its accent among the characters of the
    // same letter (0 = none, kAcentoAoColador = one only the collator may weigh).
    std::array<std::uint8_t, 256> primario_{};
    std::array<std::uint8_t, 256> acento_{};
};

} // namespace dao
