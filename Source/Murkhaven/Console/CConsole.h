#pragma once
// The in-game console: a Lua state of its own that knows the console commands and
// whatever "Resources/Scripts/LUA/Console.lua" defines, one input line, the last 20
// output lines and the last 30 typed commands, drawn over the top 40 per cent of the
// screen. The play states create, open, close, feed and draw it; it only holds text.

#include "CCamera.h"
#include "CLua.h"
#include "CResourceBucket.h"

#include <cstdint>
#include <list>
#include <queue>

class IIndexBuffer;
class IPainter;
class IResource;
class IVertexBuffer;

class CConsole {
public:
    static constexpr uint32_t kLineSize = 256;
    static constexpr uint32_t kMaxInput = 254;
    static constexpr size_t kMaxOutputLines = 20;
    static constexpr size_t kMaxHistory = 30;
    static constexpr size_t kDrawnInput = 70;
    // Lua instructions one typed line may run before it is stopped as invalid.
    static constexpr int kInstructionLimit = 1000000;
    static constexpr const char* kScript = "Resources/Scripts/LUA/Console.lua";
    static constexpr const char* kInvalid = ">Invalid command";

    static CConsole* GetInstance();
    // Destroys the console (which releases it) and forgets it.
    static void DeleteInstance();

    void Init();
    void Release();

    // Copies at most 255 characters of the text in front of the output lines.
    void AddLine(const char* text);
    // Reads this input frame's Up/Down keys and typed characters from the input handler.
    void HandleInput();
    // The same with the keys given: the characters are consumed in order.
    void HandleKeys(bool up, bool down, std::queue<char>& typed);
    void Render();

    // Newest first.
    const std::list<char*>& GetLines() const { return m_Lines; }
    const std::list<char*>& GetHistory() const { return m_History; }
    const char* GetInput() const { return m_Input; }
    uint32_t GetInputLength() const { return m_nInputLength; }
    // The part of the input line that Render writes.
    const char* GetDrawnInput() const;
    CLua& GetLua() { return m_Lua; }

    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

private:
    CConsole();
    ~CConsole();

    void StepHistory(bool up, bool down);
    void TypeCharacter(char c);
    void Enter();
    void RunLine(const char* line);
    void ClearInput();
    static char* NewLine(const char* text);
    static void PushBounded(std::list<char*>& list, char* line, size_t limit);
    static void FreeLines(std::list<char*>& list);
    void BuildQuad();

    std::list<char*> m_Lines;
    std::list<char*> m_History;
    std::list<char*>::iterator m_HistoryPos;
    CLua m_Lua;
    CCamera m_Camera;
    const IResource* m_pFont;
    CResourceBucket m_Bucket;
    IVertexBuffer* m_pVertexBuffer;
    IIndexBuffer* m_pIndexBuffer;
    IPainter* m_pRenderer;
    const IResource* m_pBackground;
    char m_Input[kLineSize];
    uint32_t m_nInputLength;

    static CConsole* m_pInstance;
};
