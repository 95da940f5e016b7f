/*
 * Receiving decodes one message from the given stream; closing forwards to the closer, if any.
 */
#include "tetherkit/ios/xpc/connection.h"

#include "tetherkit/base/format.h"

namespace tetherkit::xpc {

base::Result<Dictionary> Connection::receiveOnStream(base::Reader& stream)
{
    auto message = decodeMessage(stream);
    if (message.err) {
        return {{}, base::errorf("receiveOnStream: %w", message.err)};
    }
    return {message.value.Body.value_or(Dictionary{}), {}};
}

base::Error Connection::close()
{
    // Without a closer, close succeeds and does nothing.
    return m_connectionCloser ? m_connectionCloser->close() : base::Error();
}

} // namespace tetherkit::xpc
