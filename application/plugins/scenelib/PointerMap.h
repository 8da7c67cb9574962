// A map from pointers to values ordered by the key's address: a binary search tree that is rebuilt
// balanced before a lookup whenever an insert has come since the last one. Main thread only.
#pragma once

#include "framework/foundation/DynTable.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>
#include <type_traits>

template<typename K, typename V> class CPointerMap {
    static_assert(std::is_pointer_v<K>, "keys are pointers");

public:
    CPointerMap() = default;
    CPointerMap(const CPointerMap&) = delete;
    CPointerMap& operator=(const CPointerMap&) = delete;
    virtual ~CPointerMap() { Clear(); }

    uint32_t Count() const { return m_count; }
    bool IsBalanced() const { return m_balanced; }

    // A new leaf, or the new value for a key already present. False without memory.
    bool Insert(K key, V value)
    {
        SNode** link = &m_root;
        while (*link != nullptr) {
            if (Address_(key) == Address_((*link)->key)) {
                (*link)->value = value;
                return true;
            }
            link = Address_(key) < Address_((*link)->key) ? &(*link)->left : &(*link)->right;
        }
        auto* node = new SNode {key, value};
        if (node == nullptr)
            return false;
        *link = node;
        m_balanced = m_count == 0;
        ++m_count;
        return true;
    }

    // The key's value, after rebalancing an unbalanced tree. 0 with value set, 6 when the key is
    // absent, 9 when the rebalance had no memory (nothing is found then).
    int32_t Find(K key, V& value)
    {
        if (!m_balanced)
            if (const int32_t code = Rebalance(); code != kErrNone)
                return code;
        for (const SNode* node = m_root; node != nullptr;
             node = Address_(key) < Address_(node->key) ? node->left : node->right)
            if (Address_(key) == Address_(node->key)) {
                value = node->value;
                return kErrNone;
            }
        return kErrNotFound;
    }

    // Unlinks the key's node; a node with two children gives way to its in-order predecessor.
    // False when the key is absent.
    bool Erase(K key)
    {
        SNode** link = &m_root;
        while (*link != nullptr && Address_(key) != Address_((*link)->key))
            link = Address_(key) < Address_((*link)->key) ? &(*link)->left : &(*link)->right;
        SNode* node = *link;
        if (node == nullptr)
            return false;
        if (node->left != nullptr && node->right != nullptr) {
            SNode** before = &node->left;
            while ((*before)->right != nullptr)
                before = &(*before)->right;
            SNode* predecessor = *before;
            *before = predecessor->left;
            predecessor->left = node->left;
            predecessor->right = node->right;
            *link = predecessor;
        } else {
            *link = node->left != nullptr ? node->left : node->right;
        }
        delete node;
        --m_count;
        return true;
    }

    void Clear()
    {
        Free_(m_root);
        m_root = nullptr;
        m_count = 0;
        m_balanced = false;
    }

    // The entries in key order rebuilt as a balanced tree: the middle entry first, then the middles
    // of either half. 0, or 9 without memory, the tree then emptied.
    [[nodiscard]] int32_t Rebalance()
    {
        CDynTable<SPair> sorted {CDynParms(0, 32), CMemPool::Data()};
        if (!sorted.IsValid() || !Reserve_(sorted, m_count)) {
            Clear();
            return kErrMemory;
        }
        Collect_(m_root, sorted);
        Free_(m_root);
        m_root = nullptr;
        const uint32_t count = sorted.Count();
        m_count = 0;
        if (!Build_(sorted, 0, count)) {
            Clear();
            return kErrMemory;
        }
        m_balanced = true;
        return kErrNone;
    }

    // The number of nodes on the longest path from the root.
    uint32_t Depth() const { return Depth_(m_root); }

protected:
    struct SPair {
        K key;
        V value;
    };
    // Room for count pairs in the rebalance's table; false without memory.
    virtual bool Reserve_(CDynTable<SPair>& table, uint32_t count)
    {
        if (count == 0)
            return true;
        if (!table.Append(nullptr, count))
            return false;
        table.RemoveAll();
        return true;
    }

private:
    struct SNode {
        K key;
        V value;
        SNode* left = nullptr;
        SNode* right = nullptr;
    };

    static uintptr_t Address_(K key) { return reinterpret_cast<uintptr_t>(key); }

    static void Free_(SNode* node)
    {
        while (node != nullptr) {
            Free_(node->right);
            SNode* left = node->left;
            delete node;
            node = left;
        }
    }

    static void Collect_(const SNode* node, CDynTable<SPair>& out)
    {
        for (; node != nullptr; node = node->right) {
            Collect_(node->left, out);
            const SPair pair {node->key, node->value};
            out.Append(&pair);
        }
    }

    bool Build_(const CDynTable<SPair>& sorted, uint32_t first, uint32_t end)
    {
        if (first >= end)
            return true;
        const uint32_t middle = first + (end - first) / 2;
        return Insert(sorted[middle].key, sorted[middle].value) && Build_(sorted, first, middle)
            && Build_(sorted, middle + 1, end);
    }

    static uint32_t Depth_(const SNode* node)
    {
        if (node == nullptr)
            return 0;
        const uint32_t left = Depth_(node->left);
        const uint32_t right = Depth_(node->right);
        return 1 + (left > right ? left : right);
    }

    SNode* m_root = nullptr;
    uint32_t m_count = 0;
    bool m_balanced = false;
};
