#pragma once
// Readies Qt's TLS backend away from the window's thread. Every network request reads the default TLS configuration
// as it is made (a plain http one too), and the first such read loads and initialises the TLS library: some tens of
// milliseconds that the map's first request would otherwise spend on the window's thread.
#include <functional>

class QObject;

namespace quillo {

// Loads the TLS backend on a thread of the global pool, then calls `ready` on the context's thread; not at all
// once the context is gone. Once the backend is loaded this costs a round trip through the pool.
void readyTlsOffThread(QObject* context, std::function<void()> ready);

} // namespace quillo
