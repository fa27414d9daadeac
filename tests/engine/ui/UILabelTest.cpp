#include "UITestFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/UIFont.h"

namespace {

TEST_F(UIFixture, LabelMeasuresItsText) {
    auto* l = eng::UIBuild::label(rootObject(), "name", "ii", 24);
    float narrow = l->printedSize().x;
    l->setText("WW");
    float wide = l->printedSize().x;
    EXPECT_GT(wide, narrow * 1.5f);
    float lineHeight = l->font().lineHeight(24);
    EXPECT_NEAR(l->printedSize().y, lineHeight, 1e-3);
    l->setText("WW\nWW");
    EXPECT_NEAR(l->printedSize().y, 2 * lineHeight, 1e-3);
    EXPECT_NEAR(l->width, wide, 1e-3);   // resizes freely to its text
    l->setText("");
    EXPECT_EQ(l->printedSize(), eng::Vec2(0.f));
    // Twice the size, twice the width.
    l->setText("Veldrane");
    float at24 = l->printedSize().x;
    l->fontSize = 48;
    EXPECT_NEAR(l->printedSize().x, 2 * at24, 0.5f);
}

TEST_F(UIFixture, LabelWrapsShrinksAndClamps) {
    auto* l = eng::UIBuild::label(rootObject(), "desc", "Finish first on every track of the career", 20);
    l->overflow = eng::UILabel::Overflow::ResizeHeight;
    l->width = 150;
    EXPECT_GT(l->lines().size(), 2u);
    for (const auto& line : l->lines()) EXPECT_LE(line.size(), 40u);
    EXPECT_LE(l->printedSize().x, 150.f + 1e-3);
    EXPECT_NEAR(l->height, l->printedSize().y, 1e-3);

    l->overflow = eng::UILabel::Overflow::ShrinkContent;
    l->width = 150;
    l->height = 30;
    EXPECT_LT(l->finalFontSize(), 20);
    EXPECT_LE(l->printedSize().y, 30.f + 0.01f);

    l->overflow = eng::UILabel::Overflow::ClampContent;
    l->fontSize = 20;
    l->height = 30;
    EXPECT_EQ(l->lines().size(), 1u);

    // One word longer than the line breaks between letters instead of spilling out.
    l->overflow = eng::UILabel::Overflow::ResizeHeight;
    l->setText("Supercalifragilistic");
    l->width = 60;
    EXPECT_GT(l->lines().size(), 1u);
    EXPECT_LE(l->printedSize().x, 60.f + 1e-3);
}

TEST_F(UIFixture, LabelDrawsOneQuadPerGlyphPlusShadowAtScreenResolution) {
    auto* l = eng::UIBuild::label(rootObject(), "speedValue", "120 km/h", 30);
    l->effect = eng::UILabel::Effect::None;
    auto list = drawList();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, l->font().texture());
    EXPECT_EQ(list.triangleCount(), 7 * 2);   // seven visible glyphs, the space draws nothing
    l->effect = eng::UILabel::Effect::Shadow;
    EXPECT_EQ(drawList().triangleCount(), 7 * 4);
    // Text is centred on its position by default.
    float minX = 1e9f, maxX = -1e9f;
    auto shadowed = drawList();
    for (const auto& v : shadowed.commands[0].vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 400.f, 3.f);
    // On a screen twice as tall the glyphs are rendered at twice the pixel size.
    const eng::UIFont::Glyph g30 = l->font().glyph(U'k', 30);
    setScreen(1600, 960);
    const eng::UIFont::Glyph g60 = l->font().glyph(U'k', 60);
    EXPECT_NEAR(g60.size.y, 2 * g30.size.y, 2.f);
    EXPECT_EQ(drawList().triangleCount(), 7 * 4);
}

TEST(UIFontTest, DecodesUtf8SafelyAndBuiltInFontWorks) {
    EXPECT_EQ(eng::UIFont::decodeUtf8("Zoë €"), U"Zoë €");
    EXPECT_EQ(eng::UIFont::decodeUtf8("a\xC3"), U"a\uFFFD");       // cut-off sequence at the end
    EXPECT_EQ(eng::UIFont::decodeUtf8("\xFFok"), U"\uFFFDok");
    auto font = eng::UIFont::builtIn();
    EXPECT_TRUE(font->isBuiltIn());
    EXPECT_GT(font->advance(U'W', 22), 0.f);
    EXPECT_NEAR(font->advance(U'W', 44), 2 * font->advance(U'W', 22), 1e-4);
    const auto& g = font->glyph(U'A', 22);
    EXPECT_GT(g.size.x, 0.f);
    EXPECT_GT(g.uvMax.x, g.uvMin.x);
    // The glyph really has ink in the atlas.
    int ink = 0;
    const auto& px = font->texture()->pixels();
    int w = font->texture()->width();
    for (int y = static_cast<int>(g.uvMin.y * w); y < static_cast<int>(g.uvMax.y * w); ++y)
        for (int x = static_cast<int>(g.uvMin.x * w); x < static_cast<int>(g.uvMax.x * w); ++x) ink += px[(y * w + x) * 4 + 3] > 128;
    EXPECT_GT(ink, 10);
    eng::LogCapture log;
    EXPECT_FALSE(eng::UIFont::fromFile("/nonexistent/font.ttf"));
}

} // namespace

namespace {

// A full atlas page opens another instead of throwing away glyphs that are on screen; only when
// every page is full does the atlas start over, and it says so.
TEST(UIFontTest, FullAtlasPagesOpenNewOnesBeforeStartingOver) {
    auto font = eng::UIFont::fromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    font->maxPages = 2;
    const eng::UIFont::Glyph first = font->glyph(U'W', 150);
    EXPECT_EQ(first.page, 0);
    eng::LogCapture log;
    int opened = -1;
    for (int size = 150; size <= 160 && font->atlasGeneration() == 0; ++size)
        for (char32_t c = U'A'; c <= U'z' && font->atlasGeneration() == 0; ++c) {
            const eng::UIFont::Glyph g = font->glyph(c, size);
            if (g.page == 1 && opened < 0) {
                opened = static_cast<int>(c);
                // The first page still holds the first glyph's ink.
                const auto& px = font->texture(0)->pixels();
                int x = static_cast<int>((first.uvMin.x + first.uvMax.x) / 2 * 1024);
                int ink = 0;
                for (int y = static_cast<int>(first.uvMin.y * 1024); y < static_cast<int>(first.uvMax.y * 1024); ++y)
                    ink += px[(y * 1024 + x) * 4 + 3] > 128;
                EXPECT_GT(ink, 10);
            }
        }
    EXPECT_GE(opened, 0) << "a second page opened";
    EXPECT_EQ(font->atlasGeneration(), 1);
    EXPECT_EQ(font->pageCount(), 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "glyph atlas"));
}

} // namespace
