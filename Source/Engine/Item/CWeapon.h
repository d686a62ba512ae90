#pragma once
// A blade, mace or staff: the damage range and attack speed the damage rules read, an
// element prefix with its strength, a proc suffix with its chances, and the model the
// client shows in the hand. The scene frame is the node the client hangs on the hand;
// the model instance hangs under it. A weapon owns its frame and model, so it is not
// copyable.

#include "CSceneFrame.h"
#include "IItem.h"

class CWeapon : public IItem {
public:
    CWeapon();
    // Takes the frame off the hand node, frees the model and releases the bucket.
    ~CWeapon() override;

    void SetProperties(char type, const char* name, int minDamage, int maxDamage, float attackSpeed);
    // Stores the code; with rename, a prefix code (45 to 48) also puts its text in
    // front of the name.
    void SetPrefix(char code, bool rename);
    // Stores the code; with rename, a weapon suffix code (52 to 54) also appends its
    // text to the name.
    void SetSuffix(char code, bool rename);
    // False, keeping the first model, when the weapon already has one; false, with
    // the bucket emptied, when the model or the appearance does not load.
    bool SetModelInfo(const char* model, const char* appearance) override;

    CSceneFrame* GetSceneFrame() { return &m_Frame; }
    CModelInstance* GetModelInstance() const { return m_pModelInstance; }

    const float& GetAttackSpeed() const { return m_fAttackSpeed; }
    void SetAttackSpeed(float speed) { m_fAttackSpeed = speed; }
    const int& GetMinDamage() const { return m_nMinDamage; }
    void SetMinDamage(int damage) { m_nMinDamage = damage; }
    const int& GetMaxDamage() const { return m_nMaxDamage; }
    void SetMaxDamage(int damage) { m_nMaxDamage = damage; }
    const int& GetMinChanceSuffix() const { return m_nMinChance; }
    void SetMinChance(int chance) { m_nMinChance = chance; }
    const int& GetMaxChanceSuffix() const { return m_nMaxChance; }
    void SetMaxChance(int chance) { m_nMaxChance = chance; }
    const int& GetPrefixStrength() const { return m_nPrefixStrength; }
    void SetPrefixStrength(int strength) { m_nPrefixStrength = strength; }
    const char& GetSuffix() const { return m_nSuffix; }
    const char& GetPrefix() const { return m_nPrefix; }

    CWeapon(const CWeapon&) = delete;
    CWeapon& operator=(const CWeapon&) = delete;

private:
    CSceneFrame m_Frame;
    CModelInstance* m_pModelInstance;
    float m_fAttackSpeed;
    int m_nMinDamage;
    int m_nMaxDamage;
    int m_nMinChance;
    int m_nMaxChance;
    int m_nPrefixStrength;
    char m_nSuffix;
    char m_nPrefix;
};
