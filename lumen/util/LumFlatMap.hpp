#pragma once
// A map from names to values kept as one array in insertion order: the handful of entries a
// sprite's animations have cost one heap block, not one per entry plus a bucket table, and
// a look-up walks a few adjacent names.

#include <string>
#include <utility>
#include <vector>

namespace lumen {

template <class V>
class LumFlatMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() noexcept { return items_.begin(); }
    iterator end() noexcept { return items_.end(); }
    const_iterator begin() const noexcept { return items_.begin(); }
    const_iterator end() const noexcept { return items_.end(); }
    std::size_t size() const noexcept { return items_.size(); }
    bool empty() const noexcept { return items_.empty(); }
    void clear() noexcept { items_.clear(); }
    void swap(LumFlatMap& other) noexcept { items_.swap(other.items_); }

    iterator find(const std::string& key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    const_iterator find(const std::string& key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == key) return it;
        return items_.end();
    }
    V& operator[](const std::string& key) {
        if (auto it = find(key); it != items_.end()) return it->second;
        return items_.emplace_back(key, V()).second;
    }
    iterator erase(const_iterator it) { return items_.erase(it); }

private:
    std::vector<value_type> items_;
};

}  // namespace lumen
