#pragma once
// One key track: values of type T at ascending times, with the function that blends
// two neighbouring values. A model animation keeps one track per joint it moves; the
// controller evaluates them every frame, so Evaluate allocates nothing.

#include "core/MemManager.h"

#include <cstring>
#include <type_traits>

template <typename T>
class CAnimation {
public:
    struct tAnimationKey {
        float time;  // seconds from the start of the animation
        T value;
    };
    // Writes the value between a (t = 0) and b (t = 1) into out.
    typedef void (*tInterpolator)(T& out, const T& a, const T& b, float t);

    CAnimation() : m_pKeys(nullptr), m_nNumKeys(0), m_pInterpolator(nullptr) {}
    ~CAnimation() { Destroy(); }
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // Replaces the keys with count copies of keys, or with zeroed keys when keys is
    // null. A null interpolator keeps the one stored before.
    void Create(unsigned count, tInterpolator interpolator, const tAnimationKey* keys)
    {
        static_assert(std::is_trivially_copyable<tAnimationKey>::value, "keys are copied as bytes");
        Destroy();
        if (interpolator)
            m_pInterpolator = interpolator;
        if (count == 0)
            return;
        CMemManager::GetInstance()->AllocateObjectDirect(m_pKeys, static_cast<int>(count));
        m_nNumKeys = count;
        if (keys)
            std::memcpy(static_cast<void*>(m_pKeys), keys, sizeof(tAnimationKey) * count);
        else
            std::memset(static_cast<void*>(m_pKeys), 0, sizeof(tAnimationKey) * count);
    }

    // An index at or beyond the count is ignored.
    void SetKey(unsigned i, const tAnimationKey& key)
    {
        if (i < m_nNumKeys)
            m_pKeys[i] = key;
    }

    // The value at the time: true between the first and the last key, false when the
    // time lies outside them and out holds the nearer end's value. A track without
    // keys leaves out untouched and answers false.
    bool Evaluate(T& out, float time) const
    {
        if (m_nNumKeys == 0)
            return false;
        const tAnimationKey* last = m_pKeys + (m_nNumKeys - 1);
        if (time <= m_pKeys[0].time) {
            out = m_pKeys[0].value;
            return false;
        }
        if (time >= last->time) {
            out = last->value;
            return false;
        }
        for (const tAnimationKey* key = m_pKeys + 1; key <= last; ++key) {
            if (key->time < time)
                continue;
            if (key->time == time || !m_pInterpolator)
                out = key->value;
            else
                m_pInterpolator(out, key[-1].value, key->value, (time - key[-1].time) / (key->time - key[-1].time));
            return true;
        }
        // Not reached for ordered times; keeps a lying file's keys inside the array.
        out = last->value;
        return false;
    }

    void Destroy()
    {
        CMemManager::GetInstance()->DeleteObject(m_pKeys);
        m_nNumKeys = 0;
    }

    unsigned GetNumKeys() const { return m_nNumKeys; }
    const tAnimationKey& GetKey(unsigned i) const { return m_pKeys[i]; }

private:
    tAnimationKey* m_pKeys;
    unsigned m_nNumKeys;
    tInterpolator m_pInterpolator;
};
