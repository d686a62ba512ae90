#pragma once
// Builds the item that the giveitem console command describes: argument 2 names the
// kind ("Weapon", "Armor", "Accessory", "Helmet" or "Random"), the arguments after it
// its class, name, values and modifiers. Words compare without regard to case.

struct lua_State;
class IItem;

class CConsoleItemBuilder {
public:
    // The item, allocated through the memory manager and owned by the caller; null
    // when the arguments describe none (a wrong argument prints its line, too few
    // arguments or out-of-range values print nothing).
    static IItem* Build(lua_State* state);

private:
    static IItem* BuildWeapon(lua_State* state, int count);
    static IItem* BuildArmor(lua_State* state, int count);
    static IItem* BuildAccessory(lua_State* state, int count);
    static IItem* BuildHelmet(lua_State* state, int count);
    static IItem* BuildRandom();
};
