// PtBrCollation: the text order of every Text and Memo column (Portuguese, case-insensitive, accents count).
#pragma once

#include <QCollator>
#include <QStringView>
#include <array>
#include <cstdint>

struct sqlite3;

namespace dao {

// Registered on the connection as "PTBR". Case differences are ignored, accents are a secondary
// difference ("Angela" < "Ângela" < "Antonio"). Names are mostly plain ASCII, so an ASCII-only pair is
// compared through a rank table taken from the collator itself at start-up; anything else goes to
// QCollator.
class PtBrCollation {
public:
    static PtBrCollation &instance();
    static void registerOn(sqlite3 *db);   // throws nothing; returns quietly when the engine refuses

    int compare(QStringView a, QStringView b) const;
    int compareUtf8(const char *a, int na, const char *b, int nb) const;
    // The full collator, with no fast path: the reference the fast path must agree with.
    int compareSlow(QStringView a, QStringView b) const;
    // Rank of a printable ASCII character (0x20..0x7e); characters that compare equal share a rank.
    std::uint8_t rank(char c) const { return rank_[static_cast<unsigned char>(c)]; }

private:
    PtBrCollation();
    int slowUtf8(const char *a, int na, const char *b, int nb) const;

    QCollator collator_;
    std::array<std::uint8_t, 128> rank_{};   // 0 = not on the fast path
};

} // namespace dao
