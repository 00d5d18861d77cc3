/*
 * Reads Wine's relay trace back for the tests. The constructor saves Wine's RelayInclude registry
 * value, replaces it with the functions to trace, and notes how large the trace file named by
 * OPTIVUE_RELAY_TRACE already is; the destructor puts the saved value back. Start launches the
 * program with WINEDEBUG set to the relay channels for that start only. CallsOf and
 * LibrariesLoadedBy parse the file from the saved offset, keeping the lines of one process, and
 * TracedCall splits the arguments of a parsed call.
 */
#include "tests/wine/driver/relay_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace e2e {
namespace {

constexpr const char* kWineDebugKey = "Software\\Wine\\Debug";
constexpr const char* kRelayInclude = "RelayInclude";
// The relay channel and the libraries loaded, with the tick count and the process on each line.
constexpr const char* kRelayChannels = "-all,+timestamp,+pid,+relay,+loaddll";

// Combines the high and low 32-bit halves. A missing file counts as 0, so a trace file not yet
// written is later read from its start.
unsigned long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::string TracedCall::Argument(size_t index) const {
    size_t begin = 0;
    // Skips `index` commas; running out of commas leaves begin at npos and gives "". Example:
    // "hwnd=1,msg=WM_TIMER,wp=2" with index 1 finds the comma at 6 and begins at 7. It then takes
    // "msg=WM_TIMER" up to the next comma and returns "WM_TIMER", the part after the '='.
    for (size_t i = 0; i < index && begin != std::string::npos; ++i) {
        begin = arguments.find(',', begin);
        if (begin != std::string::npos) ++begin;
    }
    if (begin == std::string::npos) return "";
    // When no comma follows begin, find gives npos and substr takes the rest of the string.
    const std::string argument = arguments.substr(begin, arguments.find(',', begin) - begin);
    const size_t named = argument.find('=');
    return named == std::string::npos ? argument : argument.substr(named + 1);
}

RelayTrace::RelayTrace(const std::string& functions)
    : savedInclude_(test_platform::GetValue(kWineDebugKey, kRelayInclude)) {
    const char* path = std::getenv("OPTIVUE_RELAY_TRACE");
    // An unset or empty variable leaves path_ empty, so Available() is false and the readers find
    // no file and return nothing.
    if (path && *path) {
        path_ = WindowsPath(path);
        start_ = FileSize(path_);
    }
    test_platform::PutString(kWineDebugKey, kRelayInclude, functions);
}

RelayTrace::~RelayTrace() {
    if (savedInclude_.exists)
        test_platform::PutValue(kWineDebugKey, kRelayInclude, savedInclude_.type, savedInclude_.data);
    else
        test_platform::DeleteValue(kWineDebugKey, kRelayInclude);
}

std::unique_ptr<Program> RelayTrace::Start(const char* version) const {
    // A new process takes Wine's debug channels from the environment it is given: this one's, for the
    // moment of the start.
    char channels[256] = "";
    // GetEnvironmentVariableA returns 0 when the variable is unset, and the size it needs when the
    // buffer is too small.
    const DWORD length = GetEnvironmentVariableA("WINEDEBUG", channels, sizeof channels);
    SetEnvironmentVariableA("WINEDEBUG", kRelayChannels);
    auto program = std::make_unique<Program>(version);
    // The old value is put back only when it was set and fit the 256-byte buffer; otherwise a null
    // value removes the variable.
    SetEnvironmentVariableA("WINEDEBUG", length > 0 && length < sizeof channels ? channels : nullptr);
    return program;
}

std::string TracedCall::Text(size_t index) const {
    const std::string argument = Argument(index);
    const size_t quote = argument.find('"');
    std::string text;
    if (quote == std::string::npos) return text;
    // Wine writes "..." for a narrow string and L"..." for a wide one, doubling each backslash.
    for (size_t i = quote + 1; i < argument.size() && argument[i] != '"'; ++i)
        text += argument[i] == '\\' && i + 1 < argument.size() ? argument[++i] : argument[i];
    return text;
}

std::vector<TracedCall> RelayTrace::CallsOf(DWORD processId) const {
    std::vector<TracedCall> calls;
    std::ifstream file(path_, std::ios::binary);
    // The seek skips what was written before the trace began; a missing file or a failed seek
    // gives no calls.
    if (!file || !file.seekg(static_cast<std::streamoff>(start_))) return calls;
    std::map<unsigned, std::vector<size_t>> open;  // by thread: the calls not returned yet, the innermost last
    std::string line;
    while (std::getline(file, line)) {
        // "19935.401:0138:013c:Call user32.SetTimer(00020084,00000064,000007d0,00000000) ret=00401e07"
        // "19935.402:0138:013c:Ret  user32.SetTimer() retval=00000064 ret=00401e07"
        unsigned seconds = 0, milliseconds = 0, process = 0, thread = 0;
        // Zero-filled, because %4c writes four characters without a terminator; the fifth byte
        // stays 0 for strcmp.
        char kind[5] = "";
        int consumed = 0;
        // All five conversions must succeed (%n is not counted), and consumed then points just
        // past the four kind characters. Lines of other processes are skipped.
        if (std::sscanf(line.c_str(), "%u.%3u:%x:%x:%4c%n", &seconds, &milliseconds, &process, &thread, kind,
                        &consumed) < 5 ||
            process != processId)
            continue;
        const bool call = std::strcmp(kind, "Call") == 0;
        // Only "Call" and "Ret " lines are kept; the trailing space makes "Ret " four characters
        // like "Call".
        if (!call && std::strcmp(kind, "Ret ") != 0) continue;
        const size_t nameAt = line.find_first_not_of(' ', static_cast<size_t>(consumed));
        const size_t argumentsAt = line.find('(', nameAt);
        // Takes the last ')' on the line, so parentheses inside the arguments stay part of them.
        const size_t argumentsEnd = line.rfind(')');
        if (nameAt == std::string::npos || argumentsAt == std::string::npos || argumentsEnd < argumentsAt) continue;
        std::string function = line.substr(nameAt, argumentsAt - nameAt);
        // Drops the spaces between the name and '('.
        function.erase(function.find_last_not_of(' ') + 1);
        // Example: "19935.401" gives 19935 * 1000 + 401 = 19935401 ticks.
        const DWORD ticks = static_cast<DWORD>(seconds) * 1000 + milliseconds;
        std::vector<size_t>& stack = open[thread];
        if (call) {
            TracedCall traced;
            traced.function = function;
            traced.arguments = line.substr(argumentsAt + 1, argumentsEnd - argumentsAt - 1);
            // Until its return is seen, a call's returned time equals its called time and its
            // result stays empty.
            traced.called = traced.returned = ticks;
            // The call's index is stored rather than a reference, since calls reallocates as it
            // grows.
            stack.push_back(calls.size());
            calls.push_back(traced);
            continue;
        }
        // A call that never returned (ExitProcess) is left behind by the return of one around it.
        const auto match =
            std::find_if(stack.rbegin(), stack.rend(), [&](size_t index) { return calls[index].function == function; });
        // The thread's open calls are searched innermost first for the same function name; a
        // return with no open call of that name is ignored.
        if (match == stack.rend()) continue;
        TracedCall& returned = calls[*match];
        // Removes the matched call and every call opened inside it, so those keep no return.
        stack.erase(std::prev(match.base()), stack.end());
        returned.returned = ticks;
        // The result is "retval=..." up to the next space, or "returned" when the line has no
        // retval.
        const size_t result = line.find("retval=", argumentsEnd);
        returned.result =
            result == std::string::npos ? "returned" : line.substr(result, line.find(' ', result) - result);
    }
    return calls;
}

std::vector<std::string> RelayTrace::LibrariesLoadedBy(DWORD processId) const {
    std::vector<std::string> libraries;
    std::ifstream file(path_, std::ios::binary);
    if (!file || !file.seekg(static_cast<std::streamoff>(start_))) return libraries;
    std::string line;
    while (std::getline(file, line)) {
        // "2219.843:0144:0148:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\imm32.dll" at 67500000:
        // builtin"
        unsigned seconds = 0, milliseconds = 0, process = 0, thread = 0;
        int consumed = 0;
        // Needs the four leading fields, and then "trace:loaddll:", whose 14 characters are
        // compared right after them.
        if (std::sscanf(line.c_str(), "%u.%3u:%x:%x:%n", &seconds, &milliseconds, &process, &thread, &consumed) < 4 ||
            process != processId || line.compare(static_cast<size_t>(consumed), 14, "trace:loaddll:") != 0)
            continue;
        const size_t quote = line.find("Loaded L\"", static_cast<size_t>(consumed));
        if (quote == std::string::npos) continue;
        // Wine doubles each backslash of the path.
        std::string library;
        // quote + 9 skips the nine characters of `Loaded L"`; backslash pairs collapse as in
        // TracedCall::Text.
        for (size_t i = quote + 9; i < line.size() && line[i] != '"'; ++i)
            library += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
        libraries.push_back(library);
    }
    return libraries;
}

}  // namespace e2e
