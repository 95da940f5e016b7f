#pragma once
// The bookkeeping of the window's caches: values under keys, in the order they were last used, so a cache can drop
// the oldest first when it is over its limit (a count, a byte budget). Main thread only, as its users.
#include <QHash>

#include <list>

namespace quillo {

template <typename Key, typename Value>
class LruCache {
public:
    // The value under the key, now the most recently used; null when there is none.
    Value* find(const Key& key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd()) {
            return nullptr;
        }
        m_entries.splice(m_entries.begin(), m_entries, found.value());
        return &m_entries.front().value;
    }

    // Stores a value under a key that has none, as the most recently used.
    Value& insert(const Key& key, Value value)
    {
        m_entries.push_front(Entry{key, std::move(value)});
        m_index.insert(key, m_entries.begin());
        return m_entries.front().value;
    }

    // The least recently used value, and dropping it; only while the cache holds something.
    const Value& oldest() const { return m_entries.back().value; }
    void removeOldest()
    {
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }

    int size() const { return int(m_entries.size()); }
    void clear()
    {
        m_entries.clear();
        m_index.clear();
    }

private:
    struct Entry {
        Key key;
        Value value;
    };

    std::list<Entry> m_entries; // most recently used first
    QHash<Key, typename std::list<Entry>::iterator> m_index;
};

} // namespace quillo
