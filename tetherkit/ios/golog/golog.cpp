/*
 * Writes leveled log records, one line each: a local timestamp, the level name, the message, and
 * key=value attributes, with values quoted when needed. Records below info are dropped. Each
 * finished line goes to stderr, or to a sink installed for testing. One mutex guards both the sink
 * slot and the write, so lines from different threads never interleave.
 */
#include "tetherkit/ios/golog/golog.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace tetherkit::golog {

namespace {

// A function-local static is initialised on first use, so logging works even during static
// initialisation of other files.
std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

std::function<void(std::string_view)>& sinkSlot()
{
    static std::function<void(std::string_view)> sink;
    return sink;
}

void twoDigits(std::string& out, int v)
{
    // The modulo keeps exactly two digits.
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}

std::string timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static buffer, so concurrent log
    // calls do not clobber each other's time.
    localtime_r(&now, &local);
    std::string out = base::format("%04d/", local.tm_year + 1900);
    twoDigits(out, local.tm_mon + 1);
    out += '/';
    twoDigits(out, local.tm_mday);
    out += ' ';
    twoDigits(out, local.tm_hour);
    out += ':';
    twoDigits(out, local.tm_min);
    out += ':';
    twoDigits(out, local.tm_sec);
    return out;
}

bool needsQuoting(std::string_view text)
{
    if (text.empty()) {
        return true;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = base::decodeUtf8(text.substr(i), c);
        // Invalid UTF-8 forces quoting.
        if (length == 0) {
            return true;
        }
        // These characters would break key=value parsing of the line, so their presence forces
        // quotes.
        if (c == U'=' || c == U'"' || base::isUnicodeSpace(c) || !base::isPrintable(c)) {
            return true;
        }
        i += length;
    }
    return false;
}

void writeAll(std::string_view line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(2, line.data() + done, line.size() - done);
        // A write interrupted by a signal is retried. Any other error, or a zero-byte write,
        // silently drops the rest of the line.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string levelName(int level)
{
    struct Named {
        int base;
        const char* name;
    };
    static const Named names[] = {
        {level::error, "ERROR"}, {level::warn, "WARN"}, {level::info, "INFO"}, {level::debug, "DEBUG"}};
    for (const Named& n : names) {
        // The first entry whose base is at or below the level wins, so the table order decides the
        // name. A level two above warn's base that is still below error's reads "WARN+2".
        if (level >= n.base) {
            return level == n.base ? n.name : base::format("%s+%d", n.name, level - n.base);
        }
    }
    // A level below debug's base gives a negative offset, e.g. two below reads "DEBUG-2".
    return base::format("DEBUG%d", level - level::debug);
}

std::string renderValue(const base::FmtArg& value)
{
    std::string text = value.render('v', false, false, -1);
    return needsQuoting(text) ? base::quote(text) : text;
}

std::string renderRecord(int level, std::string_view message, std::span<const base::FmtArg> attributes)
{
    std::string line = levelName(level);
    line += ' ';
    line += message;
    for (std::size_t i = 0; i < attributes.size(); i += 2) {
        line += ' ';
        const base::FmtArg& key = attributes[i];
        // A key that is not text, or a last element with no partner, is written as !BADKEY=value.
        // The --i makes the loop advance by one, so the next element is read as a key again: (5,
        // "a", 1) renders as "!BADKEY=5 a=1".
        if (i + 1 >= attributes.size() || key.kind() != base::FmtArg::Kind::text) {
            // A value without a key, like a stray argument, is still shown rather than lost.
            line += "!BADKEY=";
            line += renderValue(key);
            --i;
            continue;
        }
        line += key.render('s', false, false, -1);
        line += '=';
        line += renderValue(attributes[i + 1]);
    }
    return line;
}

void loglArgs(int level, std::string_view message, std::span<const base::FmtArg> attributes)
{
    if (level < level::info) {
        return;
    }
    // The line is built before the lock is taken, so the lock covers only the output.
    std::string line = timestamp() + " " + renderRecord(level, message, attributes) + "\n";
    std::lock_guard lock(sinkMutex());
    if (sinkSlot()) {
        // The sink runs while the mutex is held, so a sink that logs through this path would
        // deadlock on the non-recursive mutex.
        sinkSlot()(line);
    } else {
        writeAll(line);
    }
}

void setSinkForTesting(std::function<void(std::string_view line)> sink)
{
    std::lock_guard lock(sinkMutex());
    // Passing an empty function restores output to stderr.
    sinkSlot() = std::move(sink);
}

} // namespace tetherkit::golog
