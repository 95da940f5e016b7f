#include "tetherkit/base/io.h"

#include <algorithm>

namespace tetherkit::base {

IoResult readFull(Reader& reader, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        IoResult r = reader.read(into.subspan(done));
        done += r.n;
        if (r.err) {
            if (done >= into.size()) {
                break;
            }
            // Only a bare end of stream part-way becomes "unexpected EOF"; wrapped failures keep their text.
            if (done > 0 && r.err.sameAs(errEOF())) {
                return {done, errUnexpectedEOF()};
            }
            return {done, r.err};
        }
        if (r.n == 0) {
            // A reader that makes no progress without an error would spin forever.
            return {done, done == 0 ? errEOF() : errUnexpectedEOF()};
        }
    }
    return {done, {}};
}

IoResult SpanReader::read(std::span<std::uint8_t> into)
{
    if (into.empty()) {
        return {};
    }
    if (m_pos >= m_bytes.size()) {
        return {0, errEOF()};
    }
    std::size_t n = std::min(into.size(), m_bytes.size() - m_pos);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos), n, into.begin());
    m_pos += n;
    return {n, {}};
}

} // namespace tetherkit::base
