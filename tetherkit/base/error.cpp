/*
 * Backs Error with one immutable shared node per failure. make gives a leaf with a fresh identity,
 * wrapping and join build nodes that carry causes, and is walks those causes. The four sentinels
 * are function-local statics built on first use, so every call returns the same identity to
 * compare against.
 */
#include "tetherkit/base/error.h"

namespace tetherkit::base {

Error Error::make(std::string text)
{
    return Error(std::make_shared<const Node>(Node{std::move(text), {}}));
}

Error Error::wrapping(std::string text, std::vector<Error> causes)
{
    // Nil causes are dropped, so causes() only ever lists real failures.
    std::erase_if(causes, [](const Error& e) { return e.isNil(); });
    return Error(std::make_shared<const Node>(Node{std::move(text), std::move(causes)}));
}

Error Error::join(const std::vector<Error>& errors)
{
    std::vector<Error> present;
    std::string text;
    for (const Error& e : errors) {
        if (e.isNil()) {
            continue;
        }
        // The newline goes only between present texts: join({a, nil, b}) gives the text "a\nb"
        // with causes a and b.
        if (!present.empty()) {
            text += '\n';
        }
        text += e.text();
        present.push_back(e);
    }
    if (present.empty()) {
        return {};
    }
    return wrapping(std::move(text), std::move(present));
}

const std::string& Error::text() const noexcept
{
    // A static is used so the returned reference stays valid even for a nil Error.
    static const std::string nilText = "<nil>";
    return m_node ? m_node->text : nilText;
}

const std::vector<Error>& Error::causes() const noexcept
{
    static const std::vector<Error> none;
    return m_node ? m_node->causes : none;
}

bool Error::is(const Error& target) const noexcept
{
    // A nil Error matches only a nil target, and a nil target never matches a real failure.
    // Otherwise the search goes depth-first through the causes.
    if (!m_node || !target.m_node) {
        return m_node == target.m_node;
    }
    if (m_node == target.m_node) {
        return true;
    }
    for (const Error& cause : m_node->causes) {
        if (cause.is(target)) {
            return true;
        }
    }
    return false;
}

const Error& errEOF()
{
    static const Error e = Error::make("EOF");
    return e;
}

const Error& errUnexpectedEOF()
{
    static const Error e = Error::make("unexpected EOF");
    return e;
}

const Error& errClosed()
{
    static const Error e = Error::make("use of closed network connection");
    return e;
}

const Error& errTimeout()
{
    static const Error e = Error::make("i/o timeout");
    return e;
}

} // namespace tetherkit::base
