// A hash map whose entries live in a table of slots, so that walking it has a defined order:
// a new entry takes the most recently freed slot if there is one, otherwise the slot after the
// last one used; Clear() empties the table. Lookups hash the key into chains threaded through
// the slots. Nothing is allocated except when the table grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Vo {

template <typename K, typename V, typename Hash = std::hash<K>>
class SlotMap {
  public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Any key type that hashes and compares like K (a string_view for string keys).
    template <typename Q>
    V* Find(const Q& key) {
        if (buckets_.empty()) return nullptr;
        const std::size_t h = Hash{}(key);
        for (int i = buckets_[h & mask_]; i >= 0; i = slots_[static_cast<std::size_t>(i)].next) {
            Slot& s = slots_[static_cast<std::size_t>(i)];
            if (s.hash == h && s.key == key) return &s.value;
        }
        return nullptr;
    }

    // The key must not be present.
    V& Insert(const K& key, V value) {
        int index;
        if (freeHead_ >= 0) {
            index = freeHead_;
            freeHead_ = slots_[static_cast<std::size_t>(index)].next;
        } else {
            if (slots_.size() >= buckets_.size()) Grow();
            index = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[static_cast<std::size_t>(index)];
        s.hash = Hash{}(key);
        s.key = key;
        s.value = std::move(value);
        s.used = true;
        int& head = buckets_[s.hash & mask_];
        s.next = head;
        head = index;
        ++count_;
        return s.value;
    }

    bool Erase(const K& key) {
        if (buckets_.empty()) return false;
        const std::size_t h = Hash{}(key);
        int* link = &buckets_[h & mask_];
        while (*link >= 0) {
            const int i = *link;
            Slot& s = slots_[static_cast<std::size_t>(i)];
            if (s.hash == h && s.key == key) {
                *link = s.next;
                s.used = false;
                s.key = K{};
                s.value = V{};
                s.next = freeHead_;
                freeHead_ = i;
                --count_;
                return true;
            }
            link = &s.next;
        }
        return false;
    }

    void Clear() {
        slots_.clear();
        std::fill(buckets_.begin(), buckets_.end(), -1);
        freeHead_ = -1;
        count_ = 0;
    }

    // In slot order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.used) f(s.key, s.value);
    }

  private:
    struct Slot {
        K key{};
        V value{};
        std::size_t hash = 0;
        int next = -1;
        bool used = false;
    };

    void Grow() {
        const std::size_t n = buckets_.empty() ? 16 : buckets_.size() * 2;
        buckets_.assign(n, -1);
        mask_ = n - 1;
        slots_.reserve(n);
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            if (!s.used) continue;
            int& head = buckets_[s.hash & mask_];
            s.next = head;
            head = static_cast<int>(i);
        }
    }

    std::vector<Slot> slots_;
    std::vector<int> buckets_;
    std::size_t mask_ = 0;
    int freeHead_ = -1;
    std::size_t count_ = 0;
};

}  // namespace Vo
