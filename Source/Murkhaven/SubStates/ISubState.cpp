/*
 * Holds what the client sub-states share: the chat log and typed chat line, the renderer and owner
 * pointers, the loading pictures and the way back to the menu. BaseInit must run before the log
 * can draw or update. Typed keys pass from the input handler through ChatKeys into m_ChatLine, and
 * Enter hands that line to SendChat, which builds a message and gives it to the client.
 */
#include "ISubState.h"

#include "CChatLog.h"
#include "CGameClient.h"
#include "CRendererFactory.h"
#include "IGameState.h"
#include "InputHandler.h"
#include "Messages.h"
#include "Random.h"
#include "core/MemManager.h"

namespace {

constexpr char kEnter = 10;
constexpr char kBackspace = 8;
constexpr float kChatX = 0.0f;
constexpr float kChatY = 30.0f;

const char* const kLoadingNames[ISubState::kLoadingPictures] = {
    "HowToLoad.dds", "Loading1.dds",      "GameGoalLoad.dds", "Loading2.dds",    "HUDLoad.dds",
    "Loading3.dds",  "ShopLoad.dds",      "Loading4.dds",     "Loading5.dds",    "ElementsHelp.dds",
    "ObjectiveHelp.dds", "HelpPotions.dds", "HelpDeath.dds",
};

}  // namespace

const char* ISubState::GetLoadingPictureName(int index)
{
    return index >= 0 && index < kLoadingPictures ? kLoadingNames[index] : nullptr;
}

// The cast comes before the modulo so that a negative draw still lands in 0-12: -1 gives 8, where
// a signed modulo would give -1.
int ISubState::PickLoadingPicture() { return static_cast<int>(static_cast<unsigned>(PYX::Rand()) % kLoadingPictures); }

void ISubState::LeaveToMenu(uint8_t player)
{
    IGameState* owner = m_pOwner;
    if (owner == nullptr)
        return;
    owner->RemovePlayer(player);
    IGameState::ReturnToMainMenu();
}

ISubState::ISubState() : m_pChatLog(nullptr), m_pRenderer(nullptr), m_pOwner(nullptr), m_nChatLength(0)
{
    m_ChatLine[0] = '\0';
}

ISubState::~ISubState() { BaseShutdown(); }

void ISubState::BaseInit(IGameState* owner)
{
    m_pOwner = owner;
    // The log is made once and kept when BaseInit runs again; owner and renderer are taken anew
    // each time.
    if (m_pChatLog == nullptr) {
        CMemManager::GetInstance()->AllocateObjectDirect(m_pChatLog, 1);
        m_pChatLog->Init();
    }
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
}

void ISubState::BaseShutdown() { CMemManager::GetInstance()->DeleteObject(m_pChatLog); }

void ISubState::BaseRender()
{
    if (m_pChatLog != nullptr)
        m_pChatLog->Draw(kChatX, kChatY, m_ChatLine);
}

void ISubState::BaseUpdate()
{
    if (m_pChatLog != nullptr)
        m_pChatLog->Update();
}

void ISubState::ResetChatInput()
{
    m_nChatLength = 0;
    m_ChatLine[0] = '\0';
}

void ISubState::ChatInput(CGameClient* client)
{
    std::queue<char> keys;
    CInputHandler::GetInstance()->GetPressedKeys(keys);
    ChatKeys(client, keys);
}

void ISubState::ChatKeys(CGameClient* client, std::queue<char>& keys)
{
    // Empties the caller's queue. Keys after an Enter start the next line: h, i, Enter, x sends
    // "hi" and leaves "x".
    for (; !keys.empty(); keys.pop()) {
        const char key = keys.front();
        if (key == kEnter) {
            SendChat(client);
        } else if (key == kBackspace) {
            if (m_nChatLength > 0)
                m_ChatLine[--m_nChatLength] = '\0';
        } else if (m_nChatLength < kMaxChatChars) {
            // Past 200 characters keys are dropped, so the terminator stays within the 256-byte
            // line.
            m_ChatLine[m_nChatLength++] = key;
            m_ChatLine[m_nChatLength] = '\0';
        }
    }
}

void ISubState::SendChat(CGameClient* client)
{
    // Without a client the typed line is kept for a later Enter.
    if (m_nChatLength == 0 || client == nullptr)
        return;
    char message[Messages::kMaxMessageSize];
    const int16_t length = Messages::BuildChat(message, sizeof message, client->GetPlayer(), m_ChatLine);
    if (length > 0)
        client->SendTCP(message, static_cast<uint16_t>(length));
    // The line is cleared even when no message could be built.
    ResetChatInput();
}
