/*
 * Checks the system, then the screen size, and records each failure's message row, dialog result
 * and exit code in that order.
 */
#include "app/start_refusals.h"

#include "res/product.h"
#include "res/resource_ids.h"

StartRefusals RefusalsAtStart(OsKind kind, int screenWidth, int screenHeight) {
    StartRefusals refusals = {};
    const auto refuse = [&refusals](UINT row, INT_PTR dialogResult, int exitCode) {
        // Only the first refusal sets the exit code: an unsupported system with an 800 by 600
        // screen shows both messages but ends with the system's code.
        if (refusals.count == 0) refusals.exitCode = exitCode;
        refusals.messageRows[refusals.count] = row;
        refusals.dialogResults[refusals.count] = dialogResult;
        ++refusals.count;
    };
    if (!IsSupportedOs(kind)) refuse(IDS_UNSUPPORTED_SYSTEM, -1, OPTIVUE_EXIT_UNSUPPORTED_SYSTEM);
    if (screenWidth < kMinimumScreenWidth || screenHeight < kMinimumScreenHeight)
        refuse(IDS_SCREEN_TOO_SMALL, -2, OPTIVUE_EXIT_SCREEN_TOO_SMALL);
    return refusals;
}
