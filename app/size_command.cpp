#include "app/size_command.h"

#include <cstring>

#include "res/resource_ids.h"
#include "settings/pause.h"
#include "settings/registry.h"
#include "settings/string_rows.h"
#include "settings/text_trim.h"

namespace {

constexpr const char* kThemeManagerKey = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
constexpr const char* kThemeActiveValue = "ThemeActive";
constexpr DWORD kPauseAfterClassicMs = 2000;

}  // namespace

UINT ConfirmationRow(SizeLevel level) {
    switch (level) {
        case SizeLevel::Normal:
            return IDS_CONFIRM_NORMAL_SIZE;
        case SizeLevel::Large:
            return IDS_CONFIRM_LARGE_SIZE;
        case SizeLevel::ExtraLarge:
            return IDS_CONFIRM_EXTRA_LARGE_SIZE;
    }
    return 0;
}

bool IsVisualStyleActive() {
    char text[512] = {};
    return ReadRegString(HKEY_CURRENT_USER, kThemeManagerKey, kThemeActiveValue, text) == 1 &&
           std::strcmp(text, "1") == 0;
}

SizeVariant ChooseSizeVariant(OsKind kind) {
    if (kind != kOsWindowsXp) return SizeVariant::Win2000;
    return IsVisualStyleActive() ? SizeVariant::XpStyled : SizeVariant::XpClassic;
}

DWORD PauseAfterProcedureMs(SizeVariant variant) { return variant == SizeVariant::XpStyled ? 0 : kPauseAfterClassicMs; }

namespace {

void AppendRow(char* message, size_t capacity, UINT row) {
    RowText text;
    LoadRow(row, &text);
    AppendText(message, capacity, text.text);
}

// The aspects in the order the box lists them, with their names.
const struct {
    SizeAspect aspect;
    UINT row;
} kAspectNames[] = {
    {kWindowSizesAspect, IDS_ASPECT_WINDOW_SIZES},   {kStyleSizeAspect, IDS_ASPECT_STYLE_SIZE},
    {kDesktopIconsAspect, IDS_ASPECT_DESKTOP_ICONS}, {kMousePointersAspect, IDS_ASPECT_MOUSE_POINTERS},
    {kTextSizeAspect, IDS_ASPECT_TEXT_SIZE},
};

constexpr const char* kListItem = "\n    \x95 ";

// A paragraph of its own: after a blank line, unless it is the first.
void AppendParagraph(char* message, size_t capacity, UINT row) {
    if (message[0] != '\0') AppendText(message, capacity, "\n\n");
    AppendRow(message, capacity, row);
}

void AppendAspects(char* message, size_t capacity, UINT heading, SizeAspects aspects) {
    if (!aspects) return;
    AppendParagraph(message, capacity, heading);
    for (const auto& name : kAspectNames) {
        if (!(aspects & name.aspect)) continue;
        AppendText(message, capacity, kListItem);
        AppendRow(message, capacity, name.row);
    }
}

}  // namespace

bool ToldAsNotChanged(SizeVariant variant, const SizeOutcome& outcome) {
    return (outcome.unchanged & AspectsOf(variant)) != 0 || (variant == SizeVariant::XpStyled && outcome.colorsNotKept);
}

void ComposeNotChangedMessage(SizeVariant variant, const SizeOutcome& outcome, char* text, size_t capacity) {
    if (capacity == 0) return;
    text[0] = '\0';
    const SizeAspects all = AspectsOf(variant);
    const SizeAspects unchanged = outcome.unchanged & all;
    if (unchanged) AppendRow(text, capacity, IDS_NOT_ALL_CHANGED);
    AppendAspects(text, capacity, IDS_CHANGED_HEADING, all & ~unchanged);
    AppendAspects(text, capacity, IDS_NOT_CHANGED_HEADING, unchanged);
    // Where an aspect has a known cause, the box says what mends it: installing again for a missing tool,
    // another style for one that lacks the size (in the words of the tool's own box), waiting for a desktop
    // that did not answer. Anything else may pass, or be an administrator's lock.
    const bool styleExplained = (unchanged & kStyleSizeAspect) && (outcome.styleToolMissing || outcome.styleLacksSize);
    if (styleExplained)
        AppendParagraph(text, capacity, outcome.styleToolMissing ? IDS_INSTALL_AGAIN : IDS_STYLE_LACKS_SIZE);
    const bool iconsExplained = (unchanged & kDesktopIconsAspect) && outcome.desktopNotAnswering;
    if (iconsExplained) AppendParagraph(text, capacity, IDS_DESKTOP_NOT_ANSWERING);
    const SizeAspects explained =
        (styleExplained ? kStyleSizeAspect : 0u) | (iconsExplained ? kDesktopIconsAspect : 0u);
    if (unchanged & ~explained) AppendParagraph(text, capacity, IDS_TRY_AGAIN);
    // The colours, which only the visual-style switch keeps: no aspect of the size, a sentence of their own.
    if (variant == SizeVariant::XpStyled && outcome.colorsNotKept) AppendParagraph(text, capacity, IDS_COLORS_NOT_KEPT);
}

SizeCommandPhase NextSizeCommandPhase(SizeCommandPhase phase, SizeCommandEvent event) {
    using Phase = SizeCommandPhase;
    using Event = SizeCommandEvent;
    // clang-format off
    static const struct {
        Phase from;
        Event event;
        Phase to;
    } kTransitions[] = {
        {Phase::Idle,             Event::Started,             Phase::Confirming},
        {Phase::Confirming,       Event::Declined,            Phase::Idle},
        {Phase::Confirming,       Event::Confirmed,           Phase::Applying},
        {Phase::Applying,         Event::NoticeWithMarker,    Phase::DroppingRequests},
        {Phase::Applying,         Event::NoticeWithoutMarker, Phase::Noticed},
        {Phase::Applying,         Event::NotAllChanged,       Phase::TellingNotChanged},
        {Phase::DroppingRequests, Event::MarkerArrived,       Phase::Noticed},
    };
    // clang-format on
    for (const auto& transition : kTransitions)
        if (transition.from == phase && transition.event == event) return transition.to;
    return phase;
}

bool SizeCommands::IgnoringRequests() const {
    return phase_ == SizeCommandPhase::Applying || phase_ == SizeCommandPhase::DroppingRequests ||
           phase_ == SizeCommandPhase::TellingNotChanged;
}

bool SizeCommands::Run(SizeLevel level) {
    const SizeCommandPhase started = NextSizeCommandPhase(phase_, SizeCommandEvent::Started);
    if (started == phase_) return false;
    phase_ = started;
    // Classified afresh: the main dialog runs only on Windows 2000 and XP, and only those get a message.
    const OsVersionProbe probe;
    RowText message = {};
    if (IsSupportedOs(probe.kind())) LoadRow(ConfirmationRow(level), &message);
    if (window_.Confirm(message.text) != IDOK) {
        On(SizeCommandEvent::Declined);
        return false;
    }

    On(SizeCommandEvent::Confirmed);
    const SizeVariant variant = ChooseSizeVariant(probe.kind());
    window_.Hide();
    const SizeOutcome outcome = SizeProcedureFor(level, variant).Apply();
    if (const DWORD pauseMs = PauseAfterProcedureMs(variant)) PauseAnsweringSentMessages(pauseMs);
    // The marker is posted now and taken by a message loop only after the phase below has been entered.
    const bool marked = window_.MarkPostedRequests();
    if (!ToldAsNotChanged(variant, outcome)) {
        window_.ShowChangedNotice();
        window_.StartNoticeTimer();
        On(marked ? SizeCommandEvent::NoticeWithMarker : SizeCommandEvent::NoticeWithoutMarker);
    } else {
        char text[kNotChangedMessageSize];
        ComposeNotChangedMessage(variant, outcome, text, sizeof text);
        // The settings are as they will stay: a logoff may go on while the box is up.
        On(SizeCommandEvent::NotAllChanged);
        window_.TellNotChanged(text);
        window_.EndNotChanged();
    }
    return true;
}

void SizeCommands::Close() {
    if (!IgnoringRequests()) window_.EndMainWindow();
}

void SizeCommands::About() {
    if (!IgnoringRequests()) window_.ShowAbout();
}

bool SizeCommands::Timer(UINT_PTR timerId) {
    if (IgnoringRequests()) return true;
    if (timerId == kNoticeTimer) window_.EndAfterNotice();
    return false;
}
