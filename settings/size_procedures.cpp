#include "settings/size_procedures.h"

#include "res/resource_ids.h"
#include "settings/browser_text_size.h"
#include "settings/cursors.h"
#include "settings/desktop_icons.h"
#include "settings/visual_style.h"
#include "settings/window_metrics.h"

namespace {

bool ApplyIcons(const SizeProcedureRows& p, bool* desktopNotAnswering) {
    const DesktopIconRows& icons = p.desktopIcons;
    return ApplyDesktopIconMetrics(icons.valueName, icons.size, icons.baseSize, icons.horizontalSpacing,
                                   icons.verticalSpacing, icons.titleFont, desktopNotAnswering);
}

// The window-metrics step and, only when it handed its record over, its scheme step. True when the system
// took the record and the scheme's name is as it should be.
bool ApplyMetricsAndScheme(const SizeProcedureRows& p) {
    const WindowMetricRows& m = p.windowMetrics;
    bool set = false;
    if (!ApplyNonClientMetrics(m.metrics, m.captionFont, m.smallCaptionFont, m.menuFont, m.statusFont, m.messageFont,
                               &set))
        return false;
    bool schemeFailed = false;
    p.selectScheme(p.schemeRow, &schemeFailed);
    return set && !schemeFailed;
}

void Unless(bool changed, SizeAspect aspect, SizeOutcome* outcome) {
    if (!changed) outcome->unchanged |= aspect;
}

SizeOutcome RunXpStyled(const SizeProcedureRows& p) {
    SizeOutcome outcome;
    Unless(SetBrowserFontSize(p.textSize), kTextSizeAspect, &outcome);
    Unless(p.applyPointerScheme(), kMousePointersAspect, &outcome);
    Unless(ApplyIcons(p, &outcome.desktopNotAnswering), kDesktopIconsAspect, &outcome);
    bool colorsKept = true;
    const StyleSwitch style = SwitchVisualStyleSize(p.styleRow, &colorsKept);
    Unless(style == StyleSwitch::Switched, kStyleSizeAspect, &outcome);
    outcome.styleToolMissing = style == StyleSwitch::ToolMissing;
    outcome.styleLacksSize = style == StyleSwitch::SizeNotOffered;
    outcome.colorsNotKept = !colorsKept;
    return outcome;
}

// The metrics run twice, around the icons: each scheme step depends only on the metrics step before it.
// The second pass writes what the first wrote, so one whole pass leaves the window sizes as they should be.
SizeOutcome RunClassic(const SizeProcedureRows& p) {
    SizeOutcome outcome;
    Unless(SetBrowserFontSize(p.textSize), kTextSizeAspect, &outcome);
    Unless(p.applyPointerScheme(), kMousePointersAspect, &outcome);
    const bool firstPass = ApplyMetricsAndScheme(p);
    Unless(ApplyIcons(p, &outcome.desktopNotAnswering), kDesktopIconsAspect, &outcome);
    const bool secondPass = ApplyMetricsAndScheme(p);
    Unless(firstPass || secondPass, kWindowSizesAspect, &outcome);
    return outcome;
}

// ---- The table, by level and variant ----
// What a level sets on every system variant: the browser's text size, the pointer scheme, the desktop icons'
// size and spacing rows, and the visual style's size (taken on XpStyled only).
struct LevelRows {
    SizeLevel level;
    int textSize;
    bool (*applyPointerScheme)();
    UINT iconSize;
    UINT iconSpacing;
    UINT iconVerticalSpacing;
    int styleRow;
};

// What a variant runs at every level: its sequence and its scheme step.
struct VariantSteps {
    SizeVariant variant;
    SizeOutcome (*run)(const SizeProcedureRows& rows);
    bool (*selectScheme)(UINT row, bool* failed);  // null on XpStyled
};

// What differs by level and variant: the procedure's name, the icon title font and, on XpClassic and Win2000,
// the window-metric rows and the scheme's name.
struct CellRows {
    SizeLevel level;
    SizeVariant variant;
    const char* name;
    UINT iconTitleFont;
    WindowMetricRows windowMetrics;  // all 0 on XpStyled
    UINT schemeRow;                  // 0 on XpStyled
};

// clang-format off
constexpr LevelRows kLevels[3] = {
    // level, text size, pointer scheme; the icon size, its horizontal and vertical spacing; the style's size
    {SizeLevel::Normal, 2, ApplyDefaultCursors,
     IDS_ICON_SIZE_NORMAL, IDS_ICON_SPACING_NORMAL, IDS_ICON_VERTICAL_SPACING_NORMAL, IDS_STYLE_SIZE_NORMAL},
    {SizeLevel::Large, 3, ApplyLargeCursors,
     IDS_ICON_SIZE_LARGE, IDS_ICON_SPACING_LARGE, IDS_ICON_VERTICAL_SPACING_LARGE, IDS_STYLE_SIZE_LARGE},
    {SizeLevel::ExtraLarge, 4, ApplyExtraLargeCursors,
     IDS_ICON_SIZE_EXTRA_LARGE, IDS_ICON_SPACING_EXTRA_LARGE, IDS_ICON_VERTICAL_SPACING_EXTRA_LARGE,
     IDS_STYLE_SIZE_EXTRA_LARGE},
};

constexpr VariantSteps kVariants[3] = {
    {SizeVariant::XpStyled,  RunXpStyled, nullptr},
    {SizeVariant::XpClassic, RunClassic,  SelectXpSchemeSize},
    {SizeVariant::Win2000,   RunClassic,  SelectWin2000Scheme},
};

// By level, then by variant. The window-metric rows: the metric line, then the caption, small caption, menu,
// status and message fonts.
constexpr CellRows kCells[3][3] = {
    {
        {SizeLevel::Normal, SizeVariant::XpStyled, "ApplyNormalXpStyled", IDS_XP_STYLED_NORMAL_ICON_FONT,
         {0, 0, 0, 0, 0, 0},
         0},
        {SizeLevel::Normal, SizeVariant::XpClassic, "ApplyNormalXpClassic", IDS_XP_CLASSIC_NORMAL_ICON_FONT,
         {IDS_XP_CLASSIC_NORMAL_METRICS, IDS_XP_CLASSIC_NORMAL_CAPTION_FONT, IDS_XP_CLASSIC_NORMAL_SMALL_CAPTION_FONT,
          IDS_XP_CLASSIC_NORMAL_MENU_FONT, IDS_XP_CLASSIC_NORMAL_STATUS_FONT, IDS_XP_CLASSIC_NORMAL_MESSAGE_FONT},
         IDS_XP_SCHEME_NORMAL},
        {SizeLevel::Normal, SizeVariant::Win2000, "ApplyNormalWin2000", IDS_W2K_NORMAL_ICON_FONT,
         {IDS_W2K_NORMAL_METRICS, IDS_W2K_NORMAL_CAPTION_FONT, IDS_W2K_NORMAL_SMALL_CAPTION_FONT,
          IDS_W2K_NORMAL_MENU_FONT, IDS_W2K_NORMAL_STATUS_FONT, IDS_W2K_NORMAL_MESSAGE_FONT},
         IDS_W2K_SCHEME_NORMAL},
    },
    {
        {SizeLevel::Large, SizeVariant::XpStyled, "ApplyLargeXpStyled", IDS_XP_STYLED_LARGE_ICON_FONT,
         {0, 0, 0, 0, 0, 0},
         0},
        {SizeLevel::Large, SizeVariant::XpClassic, "ApplyLargeXpClassic", IDS_XP_CLASSIC_LARGE_ICON_FONT,
         {IDS_XP_CLASSIC_LARGE_METRICS, IDS_XP_CLASSIC_LARGE_CAPTION_FONT, IDS_XP_CLASSIC_LARGE_SMALL_CAPTION_FONT,
          IDS_XP_CLASSIC_LARGE_MENU_FONT, IDS_XP_CLASSIC_LARGE_STATUS_FONT, IDS_XP_CLASSIC_LARGE_MESSAGE_FONT},
         IDS_XP_SCHEME_LARGE},
        {SizeLevel::Large, SizeVariant::Win2000, "ApplyLargeWin2000", IDS_W2K_LARGE_ICON_FONT,
         {IDS_W2K_LARGE_METRICS, IDS_W2K_LARGE_CAPTION_FONT, IDS_W2K_LARGE_SMALL_CAPTION_FONT,
          IDS_W2K_LARGE_MENU_FONT, IDS_W2K_LARGE_STATUS_FONT, IDS_W2K_LARGE_MESSAGE_FONT},
         IDS_W2K_SCHEME_LARGE},
    },
    {
        {SizeLevel::ExtraLarge, SizeVariant::XpStyled, "ApplyExtraLargeXpStyled",
         IDS_XP_STYLED_EXTRA_LARGE_ICON_FONT,
         {0, 0, 0, 0, 0, 0},
         0},
        {SizeLevel::ExtraLarge, SizeVariant::XpClassic, "ApplyExtraLargeXpClassic",
         IDS_XP_CLASSIC_EXTRA_LARGE_ICON_FONT,
         {IDS_XP_CLASSIC_EXTRA_LARGE_METRICS, IDS_XP_CLASSIC_EXTRA_LARGE_CAPTION_FONT,
          IDS_XP_CLASSIC_EXTRA_LARGE_SMALL_CAPTION_FONT, IDS_XP_CLASSIC_EXTRA_LARGE_MENU_FONT,
          IDS_XP_CLASSIC_EXTRA_LARGE_STATUS_FONT, IDS_XP_CLASSIC_EXTRA_LARGE_MESSAGE_FONT},
         IDS_XP_SCHEME_EXTRA_LARGE},
        {SizeLevel::ExtraLarge, SizeVariant::Win2000, "ApplyExtraLargeWin2000",
         IDS_W2K_EXTRA_LARGE_ICON_FONT,
         {IDS_W2K_EXTRA_LARGE_METRICS, IDS_W2K_EXTRA_LARGE_CAPTION_FONT, IDS_W2K_EXTRA_LARGE_SMALL_CAPTION_FONT,
          IDS_W2K_EXTRA_LARGE_MENU_FONT, IDS_W2K_EXTRA_LARGE_STATUS_FONT, IDS_W2K_EXTRA_LARGE_MESSAGE_FONT},
         IDS_W2K_SCHEME_EXTRA_LARGE},
    },
};
// clang-format on

// Each row stands at the index of its level and variant, and the window metrics and the scheme are there on
// XpClassic and Win2000 only.
constexpr bool TablesInOrder() {
    for (int l = 0; l < 3; ++l) {
        if (kLevels[l].level != static_cast<SizeLevel>(l)) return false;
        for (int v = 0; v < 3; ++v) {
            const CellRows& cell = kCells[l][v];
            const bool styled = cell.variant == SizeVariant::XpStyled;
            if (kVariants[v].variant != static_cast<SizeVariant>(v) || cell.level != static_cast<SizeLevel>(l) ||
                cell.variant != static_cast<SizeVariant>(v) || styled != (cell.windowMetrics.metrics == 0) ||
                styled != (cell.schemeRow == 0) || styled != (kVariants[v].selectScheme == nullptr))
                return false;
        }
    }
    return true;
}
static_assert(TablesInOrder(), "a row of the size table out of place");

}  // namespace

SizeProcedure SizeProcedureFor(SizeLevel level, SizeVariant variant) {
    const LevelRows& l = kLevels[static_cast<int>(level)];
    const VariantSteps& v = kVariants[static_cast<int>(variant)];
    const CellRows& cell = kCells[static_cast<int>(level)][static_cast<int>(variant)];
    const DesktopIconRows icons = {.valueName = IDS_ICON_SIZE_VALUE_NAME,
                                   .size = l.iconSize,
                                   .baseSize = IDS_ICON_BASE_SIZE,
                                   .horizontalSpacing = l.iconSpacing,
                                   .verticalSpacing = l.iconVerticalSpacing,
                                   .titleFont = cell.iconTitleFont};
    const int styleRow = variant == SizeVariant::XpStyled ? l.styleRow : 0;
    return {cell.name,
            {l.textSize, l.applyPointerScheme, cell.windowMetrics, v.selectScheme, cell.schemeRow, icons, styleRow},
            v.run};
}

SizeAspects AspectsOf(SizeVariant variant) {
    const SizeAspects shared = kTextSizeAspect | kMousePointersAspect | kDesktopIconsAspect;
    return shared | (variant == SizeVariant::XpStyled ? kStyleSizeAspect : kWindowSizesAspect);
}
