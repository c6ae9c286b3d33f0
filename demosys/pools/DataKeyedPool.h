#pragma once
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "demosys/pools/DataPool.h"

// The storage every concrete pool shares: an ordered map from key (byte-wise std::string order)
// to an owned object. Adding under an existing key replaces the entry without deleting the old
// object (reloading adds the same pointer again). A counting pool counts every add, so two adds
// under one key count twice; the others count distinct keys.
//
// Objects are deleted by the concrete pool's destructor through deleteAll(), in its own source
// file, where T is a complete type.
template <class T>
class DataKeyedPool : public DataPool {
public:
    using Map = std::map<std::string, T*>;

protected:
    explicit DataKeyedPool(bool countEveryAdd) : countAdds(countEveryAdd) {}

    void store(const std::string& key, T* object) {
        entries[key] = object;
        count = countAdds ? count + 1 : static_cast<int>(entries.size());
    }

    // Null when absent; never inserts.
    T* find(const std::string& key) const {
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : it->second;
    }

    bool contains(const std::string& key) const { return entries.count(key) != 0; }

    // The entry at `index` in key order, or end() when the index is outside the map (a counting
    // pool's size() can exceed the number of entries).
    typename Map::const_iterator at(int index) const {
        if (index < 0 || index >= static_cast<int>(entries.size()))
            return entries.end();
        return std::next(entries.begin(), index);
    }

    T* objectAt(int index) const {
        auto it = at(index);
        return it == entries.end() ? nullptr : it->second;
    }

    // Removes the entry without deleting its object; the caller takes ownership.
    T* release(const std::string& key) {
        auto it = entries.find(key);
        if (it == entries.end())
            return nullptr;
        T* object = it->second;
        entries.erase(it);
        if (!countAdds)
            count = static_cast<int>(entries.size());
        return object;
    }

    // One object stored under two keys is deleted once.
    void deleteAll() {
        std::set<T*> deleted;
        for (auto& entry : entries)
            if (deleted.insert(entry.second).second)
                delete entry.second;
        entries.clear();
    }

    Map entries;

private:
    bool countAdds;
};
