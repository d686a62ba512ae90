/*
 * Edits one input line, runs it as Lua and keeps the output and the history as lists of heap
 * strings, newest at the front. HandleInput collects the keys for HandleKeys, which steps through
 * the history first and then types the characters; a line feed leads to Enter, which echoes, runs
 * and stores the line. Both lists grow through PushBounded, which frees what falls off the end.
 * Init must run before lines are typed or drawn, and Release frees the lists and the drawing
 * resources.
 */
#include "CConsole.h"

#include "CBitmapFont.h"
#include "CConsoleCommands.h"
#include "CFontResource.h"
#include "CRendererFactory.h"
#include "CTextureResource.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "InputHandler.h"
#include "ScreenQuad.h"
#include "core/MemManager.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cctype>
#include <cstring>

CConsole* CConsole::m_pInstance = nullptr;

namespace {

constexpr unsigned char kKeyUp = 200;
constexpr unsigned char kKeyDown = 208;

// Stops a typed line that runs too long (an endless loop), so the game goes on. From
// then on every instruction fails, so a loop that catches the error with pcall ends too.
void StopLongLine(lua_State* state, lua_Debug*)
{
    // The hook first fires after kInstructionLimit instructions and then sets itself to fire after
    // each one. It does so before luaL_error, which does not return.
    lua_sethook(state, StopLongLine, LUA_MASKCOUNT, 1);
    luaL_error(state, "instruction limit reached");
}

}  // namespace

CConsole* CConsole::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CConsole;
    return m_pInstance;
}

void CConsole::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// m_History is declared before m_HistoryPos, so it already exists when its end is taken. The end
// means that no history entry is being shown.
CConsole::CConsole()
    : m_HistoryPos(m_History.end()), m_pFont(nullptr), m_pVertexBuffer(nullptr), m_pIndexBuffer(nullptr),
      m_pRenderer(nullptr), m_pBackground(nullptr), m_Input{}, m_nInputLength(0)
{
}

CConsole::~CConsole()
{
    Release();
}

void CConsole::Init()
{
    m_nInputLength = 0;
    m_Lua.LoadScript(kScript);
    CConsoleCommands::Register(m_Lua);
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    BuildQuad();
    m_pBackground = m_Bucket.LoadResource("velvet.dds", RESOURCE_TEXTURE);
    ClearInput();
    m_Camera.SetOrtho(0, 100, 0, 100, 1, -1);
    m_pFont = m_Bucket.LoadResource("Arial.dds", RESOURCE_FONT);
}

void CConsole::BuildQuad()
{
    // Frees the buffers of an earlier Init before new ones take their place.
    DestroyQuad(m_pVertexBuffer);
    DestroyIndices(m_pIndexBuffer);
    // Left and right corners alternate in pairs, as a triangle strip needs. The quad spans y 60 to
    // 100 of a screen 100 units high.
    const tQuadCorner corners[4] = {{0, 100, 0, 1}, {0, 60, 0, 0}, {100, 100, 1, 1}, {100, 60, 1, 0}};
    m_pVertexBuffer = MakeScreenQuad(m_pRenderer, corners, true, false, 0);
    if (m_pVertexBuffer == nullptr)
        return;
    m_pIndexBuffer = m_pRenderer->CreateIndexBuffer();
    const unsigned strip[4] = {0, 1, 2, 3};
    m_pIndexBuffer->Create(4, strip, true);
    m_pIndexBuffer->SetCacheDirty(true);
    m_pIndexBuffer->Update();
}

void CConsole::Release()
{
    m_Bucket.Destroy();
    // Both pointers came from the bucket and are invalid once it is destroyed.
    m_pFont = m_pBackground = nullptr;
    FreeLines(m_Lines);
    FreeLines(m_History);
    // The position may have pointed at an entry that has just been freed.
    m_HistoryPos = m_History.end();
    DestroyIndices(m_pIndexBuffer);
    DestroyQuad(m_pVertexBuffer);
}

char* CConsole::NewLine(const char* text)
{
    char* line = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(line, kLineSize);
    // One byte is kept for the terminator, so at most 255 characters are copied. Null text gives
    // an empty line.
    const size_t length = text != nullptr ? strnlen(text, kLineSize - 1) : 0;
    std::memcpy(line, text != nullptr ? text : "", length);
    line[length] = '\0';
    return line;
}

void CConsole::PushBounded(std::list<char*>& list, char* line, size_t limit)
{
    list.push_front(line);
    // The list owns its strings, so an entry past the limit is freed as well as unlinked. With a
    // limit of 20 the 21st line pushes out the oldest.
    while (list.size() > limit) {
        char* oldest = list.back();
        list.pop_back();
        CMemManager::GetInstance()->DeleteObject(oldest);
    }
}

void CConsole::FreeLines(std::list<char*>& list)
{
    for (char*& line : list)
        CMemManager::GetInstance()->DeleteObject(line);
    list.clear();
}

void CConsole::AddLine(const char* text)
{
    PushBounded(m_Lines, NewLine(text), kMaxOutputLines);
}

void CConsole::HandleInput()
{
    CInputHandler* input = CInputHandler::GetInstance();
    std::queue<char> typed;
    input->GetPressedKeys(typed);
    HandleKeys(input->GetBufferedKey(kKeyUp), input->GetBufferedKey(kKeyDown), typed);
}

void CConsole::HandleKeys(bool up, bool down, std::queue<char>& typed)
{
    StepHistory(up, down);
    while (!typed.empty()) {
        const char c = typed.front();
        typed.pop();
        TypeCharacter(c);
    }
}

void CConsole::StepHistory(bool up, bool down)
{
    // The history works as a ring with an empty line between its ends. Up goes from that line to
    // the newest entry and on to older ones; past the oldest the input is cleared. Down goes the
    // other way, so from the empty line it reaches the oldest.
    if (up) {
        if (m_HistoryPos == m_History.end()) {
            m_HistoryPos = m_History.begin();
        } else if (++m_HistoryPos == m_History.end()) {
            ClearInput();
            return;
        }
    } else if (down) {
        // In an empty history begin equals end, so this branch also keeps the decrement below from
        // running on an empty list.
        if (m_HistoryPos == m_History.begin()) {
            m_HistoryPos = m_History.end();
            ClearInput();
            return;
        }
        --m_HistoryPos;
    } else {
        return;
    }
    // Up in an empty history lands here, where there is no entry to copy.
    if (m_HistoryPos == m_History.end())
        return;
    // The entry is copied into the input line, so editing it leaves the history as it was.
    const size_t length = strnlen(*m_HistoryPos, kMaxInput);
    std::memcpy(m_Input, *m_HistoryPos, length);
    m_Input[length] = '\0';
    m_nInputLength = static_cast<uint32_t>(length);
}

void CConsole::TypeCharacter(char c)
{
    switch (c) {
    case '\n':
        if (m_nInputLength > 0)
            Enter();
        break;
    // These characters are dropped and never become part of the line.
    case '`':
    case '~':
    case '\t':
        break;
    case '\b':
        if (m_nInputLength > 0)
            m_Input[--m_nInputLength] = '\0';
        break;
    default:
        // With at most 254 characters the terminator lands at index 254 or below, inside the 256
        // bytes of m_Input.
        if (m_nInputLength < kMaxInput) {
            m_Input[m_nInputLength++] = c;
            m_Input[m_nInputLength] = '\0';
        }
        break;
    }
}

void CConsole::Enter()
{
    m_Input[m_nInputLength] = '\0';
    // The history keeps the text as typed, while a lower-case copy is run, so "Help" and "help"
    // call the same name. String literals in the line are lowered as well.
    char* entry = NewLine(m_Input);
    // Echoed before it runs, so whatever the command prints is newer and stands in front of it.
    AddLine(m_Input);
    char lower[kLineSize];
    // The bound includes the terminator, which tolower leaves at zero.
    for (uint32_t i = 0; i <= m_nInputLength; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m_Input[i])));
    RunLine(lower);
    PushBounded(m_History, entry, kMaxHistory);
    // PushBounded may have freed the entry the position pointed at, so it goes back to the end;
    // the next Up starts from the line just entered.
    m_HistoryPos = m_History.end();
    ClearInput();
}

void CConsole::RunLine(const char* line)
{
    lua_State* state = m_Lua.GetScriptContext();
    lua_sethook(state, StopLongLine, LUA_MASKCOUNT, kInstructionLimit);
    const bool bOk = m_Lua.RunString(line);
    // The hook is taken off whether the line succeeded or not, or its count would go on into Lua
    // code run later in this state.
    lua_sethook(state, nullptr, 0, 0);
    if (!bOk)
        AddLine(kInvalid);
}

void CConsole::ClearInput()
{
    m_Input[0] = '\0';
    m_nInputLength = 0;
}

const char* CConsole::GetDrawnInput() const
{
    // A long line shows its end, where typing happens: with 100 characters the drawn text starts
    // at index 30 and is 70 long.
    return m_nInputLength > kDrawnInput ? m_Input + (m_nInputLength - kDrawnInput) : m_Input;
}

void CConsole::Render()
{
    if (m_pRenderer == nullptr || m_pVertexBuffer == nullptr)
        return;
    const auto* background = static_cast<const CTextureResource*>(m_pBackground);
    m_pRenderer->SetTexture(0, background ? const_cast<ITexture*>(background->GetTexture()) : nullptr);
    m_pRenderer->DrawIndexedPrimitive(m_pIndexBuffer, m_pVertexBuffer, PRIMITIVE_TRIANGLE_STRIP);
    m_pRenderer->DisableTexture(0);
    const CBitmapFont* font = m_pFont ? static_cast<const CFontResource*>(m_pFont)->GetFont() : nullptr;
    if (font == nullptr)
        return;
    font->Begin(nullptr);
    font->WriteString(GetDrawnInput(), 0, 60, false, 0.2f, 0.2f, 1, 1, 1, 1, 0);
    float y = 60.0f;
    for (const char* line : m_Lines) {
        y += 3.0f;
        font->WriteString(line, 0, y, false, 0.2f, 0.2f, 1, 1, 1, 1, 0);
        // Lines rise from y = 63 in steps of 3, and the test follows the drawing, so the 14th
        // line, at 102, is the last one written even when 20 are kept.
        if (y >= 100.0f)
            break;
    }
    font->End();
}
