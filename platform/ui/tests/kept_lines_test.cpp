// The lines an edit keeps between its views: after any edit of its text
// they are exactly the lines of the new text laid out whole, and they
// measure only about the change.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/ui/editing.h"

namespace {

bool same(const std::vector<ui::TextLine>& a, const std::vector<ui::TextLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].wrapped != b[i].wrapped) return false;
    return true;
}

// Ten pixels a byte, counting how many bytes were measured.
struct Measure {
    long long bytes = 0;
    ui::HeadWidth width() {
        return [this](std::string_view head) {
            bytes += static_cast<long long>(head.size());
            return static_cast<int>(head.size()) * 10;
        };
    }
};

TEST(KeptLines, EveryEditGivesTheLinesOfTheWholeNewText) {
    // Words, blanks, double-byte characters and each kind of line break, so
    // that edits join and split paragraphs, CR LF pairs and characters.
    const std::vector<std::string> pieces = {"A",  "BC", " ",  "  ", "\r", "\n", "\r\n", "\xD6\xD0",
                                             "WORD", "\xCE\xC4\xD7\xD6", "\t", "LONGERWORDHERE"};
    std::mt19937 rng(7);
    for (int wrap : {0, 35, 80}) {
        Measure m;
        const ui::HeadWidth width = m.width();
        ui::KeptLines kept;
        std::string s;
        for (int step = 0; step < 3000; ++step) {
            const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
            if (rng() % 3 == 0 && !s.empty()) {
                s.erase(at, std::min<std::size_t>(s.size() - at, 1 + rng() % 6));
            } else {
                s.insert(at, pieces[rng() % pieces.size()]);
            }
            if (s.size() > 400) s.erase(0, 100);
            const auto& lines = kept.lines(s, wrap, width, "f");
            ASSERT_TRUE(same(lines, ui::text_lines(s, wrap, width))) << "wrap " << wrap << " step " << step;
        }
    }
}

TEST(KeptLines, AKeyInALongWrappedTextMeasuresAboutTheChangeOnly) {
    // 2,000 lines of a paragraph each, 40 bytes, wrapped at 25 bytes.
    std::string s;
    for (int i = 0; i < 2000; ++i) s += "ABCDEFGHIJ KLMNOPQRST UVWXYZ 0123456789\r\n";
    Measure m;
    const ui::HeadWidth width = m.width();
    ui::KeptLines kept;
    kept.lines(s, 250, width, "f");
    const long long whole = m.bytes;
    for (std::size_t at : {std::size_t{0}, s.size() / 2, s.size()}) {
        m.bytes = 0;
        s.insert(at, "X");
        const std::vector<ui::TextLine> lines = kept.lines(s, 250, width, "f");
        EXPECT_LT(m.bytes * 100, whole) << "a key at " << at << " measured " << m.bytes << " of " << whole;
    }
    // Another width, or another font, lays the text out anew.
    EXPECT_TRUE(same(kept.lines(s, 300, width, "f"), ui::text_lines(s, 300, width)));
    EXPECT_TRUE(same(kept.lines(s, 300, [](std::string_view h) { return static_cast<int>(h.size()) * 20; }, "g"),
                     ui::text_lines(s, 300, [](std::string_view h) { return static_cast<int>(h.size()) * 20; })));
}

}  // namespace
