/*
 * Plays one dungeon level on the client side. The load methods build m_Level, Init attaches the
 * owner's characters, HUDs, camera and sounds and reports to the server, and nothing moves until
 * the message that all have loaded sets m_bPlaying. From then on input sends velocities and
 * actions, HandlePacket applies what the server decided, Step advances the world by the frame time
 * and Render draws it. The characters stay the owner's, while the HUDs, quads and loaded resources
 * are given back by Shutdown. Leaving for the shop destroys this object from inside one of its own
 * message handlers.
 */
#include "CLevelSubState.h"

#include "CCharacterClient.h"
#include "CChatLog.h"
#include "CClientGameState.h"
#include "CEntityClient.h"
#include "CEntitySettings.h"
#include "CFontResource.h"
#include "CGameClient.h"
#include "CHighScoreTable.h"
#include "CHostGameState.h"
#include "CHud.h"
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CLevelSettingsResource.h"
#include "CObjectiveFactory.h"
#include "CSceneSpatialEntity.h"
#include "CLobbySubState.h"
#include "CLootHandler.h"
#include "CResourceException.h"
#include "CBossClient.h"
#include "CGroupEntityClient.h"
#include "IGroup.h"
#include "IClientObjective.h"
#include "core/MemManager.h"
#include "CInputLostException.h"
#include "CShopSubState.h"
#include "CMinimap.h"
#include "CSinglePlayerState.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTextureResource.h"
#include "CTimer.h"
#include "IGameState.h"
#include "IPainter.h"
#include "InputHandler.h"
#include "Matrix.h"
#include "MessageBox.h"
#include "LevelMessages.h"
#include "Messages.h"
#include "tMenuInput.h"
#include "Random.h"
#include "ScreenQuad.h"
#include "Vector.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

CLevelSubState* CLevelSubState::m_pInstance = nullptr;

namespace {

constexpr uint8_t kSinglePlayerMode = 2;
constexpr uint8_t kHostMode = 3;
constexpr uint8_t kClientMode = 4;
constexpr uint8_t kStateAttack = 3;
constexpr uint8_t kStateDead = 4;
constexpr uint8_t kStateHurt = 5;
constexpr uint8_t kStateStunned = 6;
// Given to ApplyStun where a snapshot says that a body is stunned but carries no duration.
constexpr float kSnapshotStun = 1000.0f;
constexpr int kActionRotateRight = 38;
constexpr int kActionRotateLeft = 37;
constexpr int kActionZoomIn = 35;
constexpr int kActionZoomOut = 36;
constexpr unsigned char kKeyF1 = 0x3B;
constexpr float kYawStep = 0.05f;
constexpr float kZoomStep = 0.01f;
constexpr float kHudScale = 0.075f;
constexpr int kHudStyle = 3;
constexpr float kAspect = 1.333333f;
constexpr float kHudX = 5.0f;
constexpr float kHudStep = 22.6f;
constexpr float kHudY = 5.0f;
constexpr float kCameraHeight = 135.0f;
constexpr float kListenerLift = 5.0f;
constexpr float kLightLift = 6.0f;
constexpr float kSoundNear = 10.0f;
constexpr float kSoundFar = 500.0f;
constexpr float kHitVolume = 0.8f;
constexpr int kHitSoundsPerFrame = 3;
constexpr float kEffectTime = 0.1f;
constexpr float kFlareScale = 0.05f;
// The four game over times are marks on one clock, not lengths: the pause ends at 5, the fade at
// 7, the picture at 10 and the scores at 20. The phases thus last 5, 2, 3 and 10 seconds.
constexpr float kDeathPause = 5.0f;
constexpr float kFadeEnd = 7.0f;
constexpr float kPictureEnd = 10.0f;
constexpr float kScoresEnd = 20.0f;
constexpr uint32_t kNoLight = 0xFFFFFFFF;
const char* const kMinimapConfig = "Resources/Scripts/Minimap.bin";
const float kTextColour[4] = {0.6f, 0.45f, 0.2f, 1.0f};

// Indexed by character slot; ShowHit tints the flare of a hit with the colour of the player who
// dealt it.
const tColorf kPlayerColours[CLevelSubState::kSlots] = {
    {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};

// Any mode but the three gives null, which LoadLevelSettings answers with false before it touches
// the level it holds.
IGameState* StateByMode()
{
    switch (GameMode) {
    case kSinglePlayerMode:
        return CSinglePlayerState::Peek();
    case kHostMode:
        return CHostGameState::Peek();
    case kClientMode:
        return CClientGameState::Peek();
    default:
        return nullptr;
    }
}

bool IsDeadBody(const IBaseEntity* body) { return body != nullptr && body->GetState() == kStateDead; }

// The origin stands for a character without a body or node, so callers get a usable point but
// cannot tell it from a body that really is at the origin.
tVector3 BodyPosition(IBaseCharacter* character)
{
    IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
    if (body == nullptr || body->GetSpatialNode() == nullptr)
        return tVector3{0, 0, 0};
    return body->GetSpatialNode()->GetWorldPosition();
}

}  // namespace

CLevelSubState* CLevelSubState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CLevelSubState;
    return m_pInstance;
}

void CLevelSubState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CLevelSubState::CLevelSubState()
    : m_pLevelSettings(nullptr), m_pSettingsOwner(nullptr), m_pMinimap(nullptr), m_AxisCache{0.0f, -1.0f},
      m_Backward{0.707f, 0.0f, -0.707f}, m_Right{1.0f, 0.0f, -1.0f}, m_nLightID(kNoLight), m_pCharacters{},
      m_pHuds{}, m_Velocities{}, m_pLevelMusic(nullptr), m_pMusicChannel(nullptr), m_fYaw(0.0f),
      m_fZoom(kStartZoom), m_nLastSequence{}, m_nVelocityChanged(0), m_SendBuffer(), m_nLocalPlayer(kAllLocal),
      m_bFocus{}, m_bPlaying(false), m_DeathPoints{}, m_nGameOverStage(0), m_fGameOverClock(0.0f),
      m_bScoresEntered(false), m_nFadeAlpha(0), m_pDeathMusic(nullptr), m_pDeathPicture(nullptr),
      m_pPictureQuad(nullptr), m_pFadeQuad(nullptr), m_pFont(nullptr), m_fBannerStart(0.0f), m_bBanner(false),
      m_bBannerStarted(false), m_pScoreBackground(nullptr), m_pScoreQuad(nullptr), m_bBuilt(false)
{
    // Colours and the light's type are set once here. The enabled flags of the three render states
    // are only starting values, as Render switches them in each frame.
    m_LightingState.SetEnabled(true);
    m_LightingState.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    m_DepthState.SetDepthTest(true);
    m_AlphaState.SetEnabled(true);
    m_Light.SetType(0);
    m_Light.SetDiffuse(0.8f, 0.8f, 0.8f, 1.0f);
    m_Light.SetEnabled(true);
}

// Shutdown may have run already, so each release in it has to bear a second call.
CLevelSubState::~CLevelSubState() { Shutdown(); }

// Slots arrive here straight from messages or as kAllLocal, so a number outside the array gives
// null instead of being an error.
CCharacterClient* CLevelSubState::Character(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_pCharacters[slot] : nullptr;
}

// --- Building the world

bool CLevelSubState::LoadLevelSettings(uint32_t seed, uint8_t rooms, uint32_t dungeonLevel)
{
    return LoadLevelSettings(StateByMode(), seed, rooms, dungeonLevel);
}

bool CLevelSubState::LoadLevelSettings(IGameState* owner, uint32_t seed, uint8_t rooms, uint32_t dungeonLevel)
{
    if (owner == nullptr)
        return false;
    // Gives back the count held on the previous level. A room from LoadRoom has no settings owner,
    // because the resource bucket holds it, and is skipped here.
    if (m_pSettingsOwner != nullptr && m_pLevelSettings != nullptr)
        m_pSettingsOwner->ReleaseLevel();
    // Emptied before the attempt: if generation throws, Shutdown finds no settings and does not
    // release a count that was not taken. The owner is noted already because FailLevel needs it to
    // leave the game.
    m_pLevelSettings = nullptr;
    m_pSettingsOwner = owner;
    try {
        // A joined client makes its own copy; a hosting state already holds the
        // server's, which this takes one more count of.
        if (GameMode == kClientMode)
            owner->GenerateLevel(seed, rooms);
        m_pLevelSettings = owner->AcquireLevel(seed, rooms);
    } catch (PYX::CException& failure) {
        // A layout the generator refuses, or a configuration that does not load.
        failure.Process();
        FailLevel(failure.what());
        return false;
    }
    // A null result is treated like an exception, so BuildWorld gets settings that exist.
    if (m_pLevelSettings == nullptr) {
        FailLevel("The level could not be generated");
        return false;
    }
    BuildWorld(m_pLevelSettings, dungeonLevel);
    return true;
}

void CLevelSubState::LoadRoom(const std::string& file, uint32_t dungeonLevel)
{
    if (m_pSettingsOwner != nullptr && m_pLevelSettings != nullptr)
        m_pSettingsOwner->ReleaseLevel();
    // Null marks the settings as the bucket's own, which keeps Shutdown and a later load from
    // releasing a count on them.
    m_pSettingsOwner = nullptr;
    const IResource* room = m_LevelBucket.LoadResource(file.c_str(), RESOURCE_LEVEL_SETTINGS);
    m_pLevelSettings = static_cast<const CLevelSettingsResource*>(room)->GetLevelSettings();
    BuildWorld(m_pLevelSettings, dungeonLevel);
}

void CLevelSubState::BuildWorld(const CLevelSettings* settings, uint32_t dungeonLevel)
{
    m_Level.Create(settings, dungeonLevel);
    m_bBuilt = true;
}

// A level that cannot be made ends the game: a joined client leaves its server; a
// hosting state leaves too, and its shutdown closes the server for its clients.
void CLevelSubState::FailLevel(const char* reason)
{
    IGameState* owner = m_pSettingsOwner;
    // After a failure no count is held, so the member is emptied; the local copy still serves the
    // leaving below.
    m_pSettingsOwner = nullptr;
    char text[256];
    std::snprintf(text, sizeof text, "The level could not be made: %s", reason);
    PYX::ShowMessageBox(text, "Error");
    if (owner != nullptr && GameMode == kClientMode) {
        // The client's own player number tells the owner which player is leaving; it is read
        // before the return to the menu.
        CGameClient* client = owner->GetLocalClient();
        if (client != nullptr)
            owner->RemovePlayer(client->GetPlayer());
    }
    IGameState::ReturnToMainMenu();
}

void CLevelSubState::SetPlayerCount(int16_t, const std::vector<tLobbyPlayer>& players)
{
    // The count is ignored and the list alone decides. The first active player found is reason
    // enough to drop the lobby object, and the return keeps that to one deletion.
    for (const tLobbyPlayer& player : players) {
        if (player.m_nActive != 0) {
            CLobbySubState::DeleteInstance();
            return;
        }
    }
}

// --- Init and Shutdown

void CLevelSubState::Init(IGameState* owner)
{
    // Update, Render and the input all return at once while this is false, so the level stands
    // still until OnAllLevelLoaded.
    m_bPlaying = false;
    // AcceptSequence refuses numbers below the last one seen; a number kept from an earlier level
    // would block a new count that starts lower.
    for (uint32_t& sequence : m_nLastSequence)
        sequence = 0;
    m_nVelocityChanged = 0;
    BaseInit(owner);
    m_Level.SpawnLight(m_nLightID, m_Light, kNoLight);
    // Comes before the HUDs and the minimap, which both bind to the characters stored in
    // m_pCharacters here.
    InitCharacters();
    InitHuds();
    InitCamera();
    if (m_pRenderer != nullptr) {
        m_pRenderer->SetLightingState(m_LightingState, false);
        m_pRenderer->SetDepthState(m_DepthState, false);
    }
    // The axes and their cache start afresh together. UpdateAxes compares the view with the cache,
    // so a cache left from the last level could make it keep axes that no longer fit.
    m_Backward = tVector3{0.707f, 0.0f, -0.707f};
    m_Right = tVector3{1.0f, 0.0f, -1.0f};
    m_AxisCache[0] = 0.0f;
    m_AxisCache[1] = -1.0f;
    m_fYaw = 0.0f;
    m_fZoom = kStartZoom;
    m_nLocalPlayer = kAllLocal;
    // In single-player the value stays kAllLocal, as no one slot is the local one; the other modes
    // take the slot of the first local client.
    if (GameMode != kSinglePlayerMode) {
        CGameClient* client = FirstLocalClient();
        m_nLocalPlayer = client != nullptr ? client->GetPlayer() : kAllLocal;
    }
    InitQuads();
    m_nGameOverStage = 0;
    m_fGameOverClock = 0.0f;
    m_bScoresEntered = false;
    m_nFadeAlpha = 0;
    m_pDeathPicture = static_cast<const CTextureResource*>(m_LevelBucket.LoadResource("dead.tga", RESOURCE_TEXTURE));
    m_pDeathMusic = static_cast<const CSoundResource*>(m_LevelBucket.LoadResource("dead.mp3", RESOURCE_2D_STREAM));
    PlayLevelMusic();
    // The shop object ends here, so code of the shop that calls this Init must not touch its own
    // members afterwards.
    CShopSubState::DeleteInstance();
    m_pFont = static_cast<const CFontResource*>(m_LevelBucket.LoadResource("Times New Roman.dds", RESOURCE_FONT));
    m_pScoreBackground =
        static_cast<const CTextureResource*>(m_LevelBucket.LoadResource("velvetLRG.dds", RESOURCE_TEXTURE));
    InitMinimap();
    // Sent only after the characters, textures, sounds and minimap above are in place, since it
    // tells the server that this side is ready.
    SendLevelLoaded();
    m_fBannerStart = 0.0f;
    m_bBannerStarted = false;
    // The first level shows no banner; later ones do, and so does a level without an owner.
    m_bBanner = m_pOwner == nullptr || m_pOwner->GetLevelNumber() != 1;
}

void CLevelSubState::InitCharacters()
{
    CCharacterClient* const* characters = m_pOwner != nullptr ? m_pOwner->GetCharacters() : nullptr;
    for (int slot = 0; slot < kSlots; ++slot) {
        m_pCharacters[slot] = characters != nullptr ? characters[slot] : nullptr;
        CCharacterClient* character = m_pCharacters[slot];
        IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
        if (body != nullptr) {
            // The bodies belong to the owner and were not made for this level, so what they may
            // still carry is cleared: their objectives here and the active skill below.
            if (CEntityClient* view = dynamic_cast<CEntityClient*>(body))
                view->ClearObjectives();
            m_Level.AddCharacter(character, slot);
            // A character who arrives without health is shown lying dead rather than standing.
            if (body->GetCurHealth() <= 0.0f)
                body->PlayAnimation("Death", 0);
            body->SetActiveSkill(nullptr);
        }
        m_Velocities[slot] = tVector3{0, 0, 0};
        m_bFocus[slot] = true;
    }
}

void CLevelSubState::InitHuds()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        // Allocated only when missing, so running Init again reuses the HUDs. Empty slots get one
        // too, bound to no character.
        if (m_pHuds[slot] == nullptr)
            CMemManager::GetInstance()->AllocateObjectDirect(m_pHuds[slot], 1);
        CHud& hud = *m_pHuds[slot];
        hud.Create("hud.tga", "hudcolour.tga", "health.tga", "mom.tga", "Hudoverlay.tga", kHudScale, kHudStyle,
                   kAspect);
        hud.SetCharacter(m_pCharacters[slot]);
        hud.SetActive(true);
        // The four HUDs stand side by side at x = 5, 27.6, 50.2 and 72.8 on a screen 100 units
        // wide.
        hud.SetHudX(kHudX + kHudStep * static_cast<float>(slot));
        hud.SetHudY(kHudY);
        hud.Update();
    }
}

void CLevelSubState::InitCamera()
{
    m_Camera2D.Init();
    // The flat camera spans 0 to 100 on both axes, so the positions of HUDs, texts and quads in
    // this class read as percentages of the screen.
    m_Camera2D.SetOrtho(0, 100, 0, 100, 1.0f, -1.0f);
    m_Camera2D.Update();
    m_Camera3D.Init();
    // A renderer without height, or none at all, falls back to 4:3 instead of dividing by zero.
    const float aspect = m_pRenderer != nullptr && m_pRenderer->GetHeight() > 0
                             ? static_cast<float>(m_pRenderer->GetWidth()) / static_cast<float>(m_pRenderer->GetHeight())
                             : kAspect;
    m_Camera3D.SetPerspective(45.0f, aspect, 0.1f, 1000.0f);
    // The sign and the distance are drawn apart, so x and z each start between -199 and 199. The
    // camera begins somewhere around the level and is then led to the players by FocusCamera.
    const float sx = PYX::Rand() % 2 != 0 ? 1.0f : -1.0f;
    const float x = sx * static_cast<float>(PYX::Rand() % 200);
    const float sz = PYX::Rand() % 2 != 0 ? 1.0f : -1.0f;
    const float z = sz * static_cast<float>(PYX::Rand() % 200);
    m_Camera3D.SetPosition(x, kCameraHeight, z);
    m_Camera3D.Update();
}

void CLevelSubState::InitQuads()
{
    // The old quads go first, because the pointers are overwritten below and Init may run again
    // without a Shutdown between.
    DestroyQuad(m_pPictureQuad);
    DestroyQuad(m_pFadeQuad);
    DestroyQuad(m_pScoreQuad);
    // The picture covers the middle of the screen, from 20 to 80 both ways; the second set of
    // corners covers the whole of it.
    const tQuadCorner picture[4] = {{20, 80, 0, 1}, {20, 20, 0, 0}, {80, 20, 1, 0}, {80, 80, 1, 1}};
    const tQuadCorner full[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 0, 1, 0}, {100, 100, 1, 1}};
    m_pPictureQuad = MakeScreenQuad(m_pRenderer, picture, true, true, 0xFFFFFFFF);
    // The colour holds its alpha in the top byte, the byte that GameOverStep later raises to
    // darken the screen.
    m_pFadeQuad = MakeScreenQuad(m_pRenderer, full, false, true, 0x01000000);
    m_pScoreQuad = MakeScreenQuad(m_pRenderer, full, true, false, 0);
}

void CLevelSubState::PlayLevelMusic()
{
    PYX::Srand(static_cast<unsigned>(std::time(nullptr)));
    char name[32];
    // The remainder 0-3 plus 1 picks one of level1.mp3 to level4.mp3.
    std::snprintf(name, sizeof name, "level%d.mp3", PYX::Rand() % 4 + 1);
    m_pLevelMusic = static_cast<const CSoundResource*>(m_LevelBucket.LoadResource(name, RESOURCE_2D_STREAM));
    CSoundManager* sounds = CSoundManager::GetInstance();
    // Stopped before PlayFMODSound writes a new channel into the same member; otherwise the old
    // music would play on with nothing left to stop it by.
    if (m_pMusicChannel != nullptr)
        sounds->StopSound(m_pMusicChannel);
    if (m_pLevelMusic != nullptr && m_pLevelMusic->GetSound() != nullptr)
        sounds->PlayFMODSound(m_pLevelMusic->GetSound(), true, true, false, false, 0, 0, 0, kSoundNear, kSoundFar,
                              &m_pMusicChannel);
}

void CLevelSubState::InitMinimap()
{
    m_pMinimap = CMinimap::GetInstance();
    m_pMinimap->Create(&m_Level, 10, 10.0f, 1.3333334f);
    m_pMinimap->LoadConfig(kMinimapConfig);
    // Bound under the slot number, the same key OnPlayerLeft uses to take a character off the map.
    for (int slot = 0; slot < kSlots; ++slot)
        if (m_pCharacters[slot] != nullptr)
            m_pMinimap->BindCharacter(m_pCharacters[slot], static_cast<unsigned>(slot));
}

CGameClient* CLevelSubState::FirstLocalClient() const
{
    return m_pOwner != nullptr ? m_pOwner->GetLocalClient() : nullptr;
}

void CLevelSubState::SendLevelLoaded()
{
    CGameClient* client = FirstLocalClient();
    if (client == nullptr)
        return;
    // kAllLocal is no slot, so a game where all players are local reports slot 0.
    const uint8_t player = m_nLocalPlayer == kAllLocal ? 0 : m_nLocalPlayer;
    const int16_t length = Messages::BuildLevelLoaded(m_SendBuffer, sizeof m_SendBuffer, player);
    if (length > 0)
        client->SendTCP(m_SendBuffer, static_cast<uint16_t>(length));
}

void CLevelSubState::Shutdown()
{
    DestroyQuad(m_pScoreQuad);
    DestroyQuad(m_pPictureQuad);
    DestroyQuad(m_pFadeQuad);
    // Stopped before the bucket is destroyed below, as the playing sound belongs to a resource in
    // it.
    if (m_pMusicChannel != nullptr)
        CSoundManager::GetInstance()->StopSound(m_pMusicChannel);
    // The HUDs are this object's own, allocated through the same memory manager in InitHuds.
    for (CHud*& hud : m_pHuds)
        CMemManager::GetInstance()->DeleteObject(hud);
    m_Level.ClearHits();
    // The world goes before the bucket and the settings it was made from.
    m_Level.Destroy();
    m_bBuilt = false;
    m_LevelBucket.Destroy();
    // The same pairing as when loading: only settings taken from an owner are released, and
    // emptying both members afterwards keeps a second Shutdown from releasing again.
    if (m_pSettingsOwner != nullptr && m_pLevelSettings != nullptr)
        m_pSettingsOwner->ReleaseLevel();
    m_pSettingsOwner = nullptr;
    m_pLevelSettings = nullptr;
    m_pMinimap = nullptr;
    CMinimap::DeleteInstance();
    // The characters are only forgotten here, not deleted, because the owner keeps them for the
    // shop and the next level.
    for (CCharacterClient*& character : m_pCharacters)
        character = nullptr;
    m_ReceivedHits.clear();
    m_nLightID = kNoLight;
    m_pLevelMusic = m_pDeathMusic = nullptr;
    m_pDeathPicture = m_pScoreBackground = nullptr;
    m_pFont = nullptr;
    m_bPlaying = false;
    BaseShutdown();
}

// --- Input

void CLevelSubState::HandleInput(CGameClient* client, int flags)
{
    CInputHandler* input = CInputHandler::GetInstance();
    tCameraKeys keys;
    keys.rotateRight = input->GetGameAction(kActionRotateRight, -1);
    keys.rotateLeft = input->GetGameAction(kActionRotateLeft, -1);
    keys.zoomIn = input->GetGameAction(kActionZoomIn, -1);
    keys.zoomOut = input->GetGameAction(kActionZoomOut, -1);
    keys.help = input->GetBufferedKey(kKeyF1);
    HandleInputWith(client, flags, keys);
}

void CLevelSubState::HandleInputWith(CGameClient* client, int flags, const tCameraKeys& keys)
{
    // The client must have a slot of its own, since the slot indexes the character, its velocity
    // and its bit in the change mask.
    if (!m_bPlaying || client == nullptr || client->GetPlayer() == kAllLocal)
        return;
    const int slot = client->GetPlayer();
    // Runs before the checks below, so the camera still turns and zooms during an attack and after
    // the game is over.
    CameraInput(keys);
    IBaseCharacter* character = Character(slot);
    if (character != nullptr) {
        IBaseEntity* body = character->GetEntity();
        // An attack blocks the rest of the input, moving and the help key included, until the body
        // leaves that state.
        if (body != nullptr && body->GetState() == kStateAttack)
            return;
        // From stage 2 on, the keys serve only the game over screens. Accept during the pause,
        // fade or picture jumps to the scores in stage 5, a second one there leads to the menu,
        // and stage 6 goes there without a press.
        if (m_nGameOverStage > 1) {
            if (m_nGameOverStage == 6 || ((flags & kFlagAccept) != 0 && m_nGameOverStage == 5))
                IGameState::ReturnToMainMenu();
            else if ((flags & kFlagAccept) != 0)
                m_nGameOverStage = 5;
            return;
        }
        MoveInput(slot, flags);
        ActionInput(client, slot, flags);
    }
    if (keys.help && m_pOwner != nullptr)
        m_pOwner->ShowGameHelp(0);
}

void CLevelSubState::CameraInput(const tCameraKeys& keys)
{
    if (keys.rotateRight)
        m_fYaw -= kYawStep;
    if (keys.rotateLeft)
        m_fYaw += kYawStep;
    if (keys.zoomIn)
        m_fZoom -= kZoomStep;
    if (keys.zoomOut)
        m_fZoom += kZoomStep;
    // Limited after both steps, so the zoom that FocusCamera reads is within the range whatever
    // keys were held.
    if (m_fZoom < kMinZoom)
        m_fZoom = kMinZoom;
    if (m_fZoom > kMaxZoom)
        m_fZoom = kMaxZoom;
}

// Turns the held keys into a ground velocity along the camera's axes, so up means away from the
// viewer. The caller has made sure that the slot holds a character.
void CLevelSubState::MoveInput(int slot, int flags)
{
    tVector3 sum{0, 0, 0};
    char moves = 0;
    // Opposite keys do not cancel: right wins over left, and up over down. One key of each pair
    // can combine, so up and right give a diagonal.
    if ((flags & kFlagRight) != 0) {
        sum = m_Right;
        moves |= kFlagRight;
    } else if ((flags & kFlagLeft) != 0) {
        sum = tVector3{-m_Right.x, -m_Right.y, -m_Right.z};
        moves |= kFlagLeft;
    }
    if ((flags & kFlagUp) != 0) {
        sum = tVector3{sum.x - m_Backward.x, sum.y - m_Backward.y, sum.z - m_Backward.z};
        moves |= kFlagUp;
    } else if ((flags & kFlagDown) != 0) {
        sum = tVector3{sum.x + m_Backward.x, sum.y + m_Backward.y, sum.z + m_Backward.z};
        moves |= kFlagDown;
    }
    // One bit per slot, so slot 2 sets the value 4. SendVelocities reads the mask and empties it
    // once per frame.
    const uint8_t bit = static_cast<uint8_t>(1u << slot);
    // A held key marks the slot in each call, so its velocity is sent again and again and a lost
    // or late one is made good.
    if (moves != 0)
        m_nVelocityChanged |= bit;
    IBaseCharacter* character = m_pCharacters[slot];
    // The velocity is worked out only when the set of keys changes, so a held key keeps the
    // direction it started with. Letting go is a change as well: no moves against the stored ones
    // stores a zero velocity and marks it for sending.
    if (moves != character->GetMoveFlags()) {
        character->SetMoveFlags(moves);
        m_Velocities[slot] = tVector3{sum.x, 0.0f, sum.z};
        m_nVelocityChanged |= bit;
    }
}

void CLevelSubState::ActionInput(CGameClient* client, int slot, int flags)
{
    // The character turns the keys into an action number, with -1 for none. The number is only a
    // request; skills and potions take effect in OnActionDone when the server sends it back.
    const int16_t action = m_pCharacters[slot]->HandleInput(static_cast<int16_t>(flags), &m_Level);
    if (action == -1)
        return;
    const int16_t length = Messages::BuildPlayerAction(m_SendBuffer, sizeof m_SendBuffer,
                                                       static_cast<uint8_t>(slot), static_cast<uint16_t>(action));
    if (length > 0)
        client->SendTCP(m_SendBuffer, static_cast<uint16_t>(length));
}

// --- Update

void CLevelSubState::Update()
{
    if (m_bPlaying)
        Step(CTimer::GetInstance()->GetTimeSinceLast());
}

void CLevelSubState::Step(float dt)
{
    // Checked again although Update has done so, because Step can be called directly with a time
    // of the caller's choice.
    if (!m_bPlaying)
        return;
    m_Camera3D.Update();
    UpdateListener();
    // Handled before the characters update, so a hurt state set by a hit already counts in this
    // frame.
    ShowHits();
    GameOverStep(dt);
    for (IBaseCharacter* character : m_pCharacters)
        if (character != nullptr)
            character->Update(dt, &m_Level);
    // The view has to be current again before UpdateAxes takes the movement axes from it.
    m_Camera3D.Update();
    UpdateAxes();
    for (int slot = 0; slot < kSlots; ++slot) {
        IBaseCharacter* character = m_pCharacters[slot];
        if (character == nullptr)
            continue;
        const float timer = character->GetRespawnTimer();
        // Counts down to exactly zero and stops there: 0.01 left with a frame of 0.016 gives 0,
        // not a negative time. Zero also means that no respawn is pending.
        if (timer != 0.0f)
            character->SetRespawnTimer(timer - dt > 0.0f ? timer - dt : 0.0f);
        if (m_pHuds[slot] != nullptr)
            m_pHuds[slot]->Update();
    }
    m_Level.Update();
    BaseUpdate();
    // Last in the frame, so all changes gathered by MoveInput since the previous step go out in
    // one message.
    SendVelocities();
}

void CLevelSubState::UpdateListener()
{
    CListener* listener = CSoundManager::GetInstance()->GetListener();
    const tVector3& from = m_Camera3D.GetOldCameraPos();
    const tVector3& target = m_Camera3D.GetTargetPos();
    tVector3 forward{target.x - from.x, target.y - from.y, target.z - from.z};
    // A camera standing on its target gives no direction; the zero vector is left as it is, since
    // normalizing it would divide by zero.
    if (Vect3Length(forward) > 0.0f)
        Vect3Normalize(forward, forward);
    listener->SetForward(forward);
    // The listener stands just above the camera's target and not at the camera, so loudness
    // depends on the distance from the players rather than from the viewer.
    listener->SetPosition(target.x, target.y + kListenerLift, target.z);
    const tMatrix4x4& view = m_Camera3D.GetViewMatrix();
    // Elements 1, 5 and 9 form the second column of the view matrix, which is the camera's up
    // direction.
    listener->SetUp(view[1], view[5], view[9]);
}

void CLevelSubState::ShowHits()
{
    int withSound = 0;
    for (const tDamage& hit : m_ReceivedHits) {
        // An entity may have gone since the hit was queued; such a hit is dropped. ShowHit relies
        // on this check when it uses the target.
        if (m_Level.GetEntityManager().GetEntity(hit.targetID) == nullptr)
            continue;
        ShowHit(hit, withSound < kHitSoundsPerFrame);
        // Counts the hits shown, whether or not they were heard, so only the first three of a
        // frame may play sounds however many arrive.
        ++withSound;
    }
    m_ReceivedHits.clear();
}

void CLevelSubState::ShowHit(const tDamage& hit, bool withSound)
{
    IBaseEntity* target = m_Level.GetEntityManager().GetEntity(hit.targetID);
    CSceneSpatialEntity* node = target->GetSpatialNode();
    if (node == nullptr)
        return;
    const tVector3 at = node->GetWorldPosition();
    const CEntitySettings* settings = target->GetEntitySettings();
    if (withSound && settings != nullptr) {
        const auto& sounds = settings->GetSounds();
        CSoundManager* manager = CSoundManager::GetInstance();
        // At most four sounds are looked at. The first plays for each hit with sound, while the
        // second to fourth each have a chance of 5 in 100, drawn separately.
        for (size_t i = 0; i < sounds.size() && i < 4; ++i) {
            if (sounds[i] == nullptr || sounds[i]->GetSound() == nullptr || (i > 0 && PYX::Rand() % 100 >= 5))
                continue;
            CSoundAttributes* played = manager->PlayFMODSound(sounds[i]->GetSound(), false, false, false, false, at.x,
                                                              at.y, at.z, kSoundNear, kSoundFar);
            if (played != nullptr)
                played->SetVolume(manager->GetEffectVolume() * kHitVolume);
        }
    }
    // An attack is not broken off by a hit, and a body that is already hurt is not put into that
    // state anew.
    if (target->GetState() != kStateAttack && target->GetState() != kStateHurt)
        target->SetState(kStateHurt);
    const tMatrix4x4 placement = node->GetWorld();
    uint32_t id = 0;
    for (const char* blood : {"bloodawesome.eft", "bloodawesome2.eft", "bloodawesome3.eft"})
        m_Level.SpawnEmitter(blood, placement, id, kEffectTime, 1.0f, nullptr, nullptr, nullptr);
    // Source IDs below 4 are the player slots, so only hits by players get a flare in their
    // colour. It grows with the damage: 20 * 0.05 = 1.0, the value the blood effects use.
    if (hit.sourceID < kSlots)
        m_Level.SpawnEmitter("HitFlare.eft", placement, id, kEffectTime, hit.amount * kFlareScale,
                             &kPlayerColours[hit.sourceID], nullptr, nullptr);
}

// Drives the end of the game as stages 0 to 6. MSG_GAME_OVER sets stage 1, each later one follows
// when the shared clock passes its mark, and HandleInputWith may jump ahead.
void CLevelSubState::GameOverStep(float dt)
{
    // The clock stands still in normal play and after the last stage, so the marks count from the
    // arrival of the game over.
    if (m_nGameOverStage >= 1 && m_nGameOverStage <= 5)
        m_fGameOverClock += dt;
    switch (m_nGameOverStage) {
    case 0:
        EnterScores();
        break;
    // Lasts a single step: the stage moves on at once so that the music is changed only once.
    case 1: {
        m_nGameOverStage = 2;
        CSoundManager* sounds = CSoundManager::GetInstance();
        if (m_pMusicChannel != nullptr)
            sounds->StopSound(m_pMusicChannel);
        // Uses the same channel member as the level music, so Shutdown stops whichever of the two
        // is playing.
        if (m_pDeathMusic != nullptr && m_pDeathMusic->GetSound() != nullptr)
            sounds->PlayFMODSound(m_pDeathMusic->GetSound(), true, true, false, false, 0, 0, 0, kSoundNear,
                                  kSoundFar, &m_pMusicChannel);
        break;
    }
    case 2:
        if (m_fGameOverClock > kDeathPause)
            m_nGameOverStage = 3;
        break;
    case 3: {
        // Rises from clear to black over the two seconds before 7: at 5 it gives 0, at 6 it gives
        // 127 and at 7 it gives 255. The clamp is needed because the clock can run past 7 before
        // the stage changes, and a larger value would wrap in eight bits.
        float alpha = (1.0f - (kFadeEnd - m_fGameOverClock) * 0.5f) * 255.0f;
        alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
        m_nFadeAlpha = static_cast<uint8_t>(alpha);
        SetQuadColour(m_pFadeQuad, static_cast<uint32_t>(m_nFadeAlpha) << 24);
        if (m_fGameOverClock > kFadeEnd)
            m_nGameOverStage = 4;
        break;
    }
    case 4:
        if (m_fGameOverClock > kPictureEnd)
            m_nGameOverStage = 5;
        break;
    // The end is a mark on the clock too, so jumping to the scores early shows them longer: a jump
    // at 6 leaves up to 14 seconds.
    case 5:
        if (m_fGameOverClock > kScoresEnd)
            m_nGameOverStage = 6;
        break;
    default:
        break;
    }
}

// Once every present character is dead without lives, their scores go into the table
// and it is saved, once: the table keeps its entry per name anyway, and a save every
// frame would rewrite the file sixty times a second until the server's game over.
void CLevelSubState::EnterScores()
{
    // Without the count, an empty level would pass the loop below as if everybody were dead.
    if (m_bScoresEntered || PresentCharacters() == 0)
        return;
    for (IBaseCharacter* character : m_pCharacters) {
        if (character == nullptr)
            continue;
        const IBaseEntity* body = character->GetEntity();
        // One player who is alive, has lives left or lacks a body ends the attempt for this frame.
        // It also ensures that the second loop can read each body's name.
        if (body == nullptr || body->GetCurHealth() > 0.0f || character->GetLives() != 0)
            return;
    }
    CHighScoreTable* table = CHighScoreTable::GetInstance();
    for (IBaseCharacter* character : m_pCharacters)
        if (character != nullptr)
            table->AddScore(character->GetEntity()->GetName(), static_cast<int32_t>(character->GetTotalExperience()));
    table->Save();
    m_bScoresEntered = true;
}

int CLevelSubState::PresentCharacters() const
{
    int present = 0;
    for (IBaseCharacter* character : m_pCharacters)
        if (character != nullptr)
            ++present;
    return present;
}

void CLevelSubState::UpdateAxes()
{
    const tMatrix4x4& view = m_Camera3D.GetViewMatrix();
    // The same view gives the same axes, so an unmoved camera costs only this comparison.
    if (view[2] == m_AxisCache[0] && view[10] == m_AxisCache[1])
        return;
    m_AxisCache[0] = view[2];
    m_AxisCache[1] = view[10];
    // The height is dropped to keep the movement on the ground, however steeply the camera looks
    // down.
    tVector3 back{view[2], 0.0f, view[10]};
    // A view straight down has no direction on the ground; the axes of the last usable view stay
    // in force.
    if (Vect3Length(back) <= 0.0f)
        return;
    Vect3Normalize(m_Backward, back);
    const tVector3 up{0.0f, 1.0f, 0.0f};
    // Right is perpendicular to up and backward, so it follows the camera's turning without being
    // stored on its own.
    Vect3Cross(m_Right, up, m_Backward);
}

void CLevelSubState::SendVelocities()
{
    if (m_nVelocityChanged == 0)
        return;
    // Only marked slots get a record, each with its slot number: a mask of 5 sends slots 0 and 2.
    std::vector<tVelocityRecord> records;
    for (int slot = 0; slot < kSlots; ++slot)
        if ((m_nVelocityChanged & (1u << slot)) != 0)
            records.push_back(tVelocityRecord{static_cast<uint32_t>(slot), m_Velocities[slot].x, 0.0f,
                                              m_Velocities[slot].z});
    // Emptied whether or not the message can be sent, so old changes do not pile up while there is
    // no client.
    m_nVelocityChanged = 0;
    CGameClient* client = FirstLocalClient();
    const int16_t length = Messages::BuildPlayerVelocity(m_SendBuffer, sizeof m_SendBuffer, records);
    if (client != nullptr && length > 0)
        client->SendTCP(m_SendBuffer, static_cast<uint16_t>(length));
}

// --- Render

void CLevelSubState::Render()
{
    if (!m_bPlaying || m_pRenderer == nullptr)
        return;
    // The world needs lighting, depth and blending on. The flat part below switches all three off,
    // so they are set anew at the start of each frame.
    m_LightingState.SetEnabled(true);
    m_DepthState.SetDepthTest(true);
    m_AlphaState.SetEnabled(true);
    m_pRenderer->SetDepthState(m_DepthState, false);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    // Moves the camera before its matrices, its target and the light's position are read for this
    // frame.
    FocusCamera();
    m_pRenderer->SetMatrix(MATRIX_VIEW, m_Camera3D.GetViewMatrix());
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera3D.GetPerspectiveMatrix());
    const tVector3& target = m_Camera3D.GetTargetPos();
    // The light travels with the camera's target, a little above it, so the players stay lit
    // wherever they walk.
    m_Light.SetPosition(tVector3{target.x, target.y + kLightLift, target.z});
    m_Level.SetLight(m_nLightID, m_Light);
    m_Level.SetCameraCenter(target);
    m_Level.Render();
    // From here on the frame is flat: with the depth test off, what is drawn later covers what is
    // drawn earlier.
    m_AlphaState.SetEnabled(false);
    m_DepthState.SetDepthTest(false);
    m_LightingState.SetEnabled(false);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    m_pRenderer->SetDepthState(m_DepthState, false);
    m_pRenderer->SetLightingState(m_LightingState, false);
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera2D.GetPerspectiveMatrix());
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    BaseRender();
    // The hit numbers are placed in the world but drawn over it, so they get the 3D matrices; the
    // flat projection is set again right after.
    m_Level.RenderHits(m_Camera3D.GetViewMatrix(), m_Camera3D.GetPerspectiveMatrix());
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera2D.GetPerspectiveMatrix());
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    // Blending returns for the HUDs, the fading banner and the translucent game over quad.
    m_AlphaState.SetEnabled(true);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    DrawHuds();
    if (m_pMinimap != nullptr) {
        const tMatrix4x4& view = m_Camera3D.GetViewMatrix();
        // Elements 2, 6 and 10 are the view's backward direction, from which the map learns how
        // the camera is turned.
        m_pMinimap->Draw(target, tVector3{view[2], view[6], view[10]});
    }
    DrawObjectives();
    DrawBanner();
    // Drawn last, so the end screens cover the HUDs, the map and the texts.
    DrawGameOver();
}

void CLevelSubState::FocusCamera()
{
    std::vector<tVector3> points;
    // With all players on one machine the camera has to keep each of them in sight; otherwise it
    // follows the local player alone.
    if (GameMode == kSinglePlayerMode) {
        const tVector3& target = m_Camera3D.GetTargetPos();
        for (int slot = 0; slot < kSlots; ++slot) {
            IBaseCharacter* character = m_pCharacters[slot];
            if (character == nullptr)
                continue;
            if (!IsDeadBody(character->GetEntity())) {
                points.push_back(BodyPosition(character));
                continue;
            }
            // Set once the point of a dead player has reached the target; that player then no
            // longer counts until a respawn sets the flag again.
            if (!m_bFocus[slot])
                continue;
            tVector3& point = m_DeathPoints[slot];
            // A dead player's point glides from the place of death towards the camera's target,
            // one unit per frame, so the view closes in smoothly instead of jumping. With a still
            // target 10.5 units away it takes ten steps and ends 0.5 short.
            tVector3 toward{target.x - point.x, target.y - point.y, target.z - point.z};
            const float distance = Vect3Length(toward);
            // Stops within one unit, the length of a step, which avoids overshooting and also a
            // division by a distance of zero.
            if (distance <= 1.0f) {
                m_bFocus[slot] = false;
                continue;
            }
            point = tVector3{point.x + toward.x / distance, point.y + toward.y / distance,
                             point.z + toward.z / distance};
            points.push_back(point);
        }
    } else if (Character(m_nLocalPlayer) != nullptr) {
        // Indexing directly is fine here, since the check before has ruled out kAllLocal and an
        // empty slot.
        points.push_back(BodyPosition(m_pCharacters[m_nLocalPlayer]));
    }
    m_Camera3D.FocusOnObjects(points, m_fYaw, m_fZoom);
    m_Camera3D.Update();
}

void CLevelSubState::DrawHuds()
{
    // Kept aside because the HUDs draw with a view of their own; it is put back for the map and
    // the texts that follow.
    const tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
    for (CHud* hud : m_pHuds)
        if (hud != nullptr)
            hud->Draw();
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    m_pRenderer->DisableTexture(0);
}

void CLevelSubState::DrawText(const char* text, float x, float y, float scale, float r, float g, float b, float a)
{
    // Also the case before Init and after Shutdown, when no font is held.
    if (m_pFont == nullptr || m_pFont->GetFont() == nullptr)
        return;
    m_pFont->GetFont()->Begin(nullptr);
    m_pFont->GetFont()->WriteString(text, x, y, false, scale, scale, r, g, b, a, 0);
    m_pFont->GetFont()->End();
}

void CLevelSubState::DrawObjectives()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        IBaseCharacter* character = m_pCharacters[slot];
        CEntityClient* body = character != nullptr ? dynamic_cast<CEntityClient*>(character->GetEntity()) : nullptr;
        if (body == nullptr)
            continue;
        // One column per slot, at x = 8, 31, 54 and 77, starting at 90 and going down by 3 per
        // objective.
        float y = 90.0f;
        for (IClientObjective* objective : body->GetObjectives()) {
            const std::string text = objective->GetStatusText();
            // Tested first, so an objective that can no longer be met is red whatever else it
            // reports; completed ones are green and open ones white.
            if (!objective->IsPossible())
                DrawText(text.c_str(), 8.0f + 23.0f * slot, y, 0.15f, 1, 0, 0, 1);
            else if (objective->IsCompleted())
                DrawText(text.c_str(), 8.0f + 23.0f * slot, y, 0.15f, 0, 1, 0, 1);
            else
                DrawText(text.c_str(), 8.0f + 23.0f * slot, y, 0.15f, 1, 1, 1, 1);
            y -= 3.0f;
        }
    }
}

void CLevelSubState::DrawBanner()
{
    if (!m_bBanner)
        return;
    const float now = CTimer::GetInstance()->GetAtomicTime();
    // The time starts with the first frame drawn and not in Init, so waiting for the other players
    // does not use up the banner.
    if (!m_bBannerStarted) {
        m_fBannerStart = now;
        m_bBannerStarted = true;
    }
    const float since = now - m_fBannerStart;
    if (since >= kBannerTime) {
        m_bBanner = false;
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Level %d", m_pOwner != nullptr ? m_pOwner->GetLevelNumber() : 0);
    // Red text that fades evenly: 3 seconds after the start its alpha is 1 - 0.3 = 0.7.
    DrawText(text, 40.0f, 80.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f - 0.1f * since);
}

void CLevelSubState::DrawQuad(IVertexBuffer* quad, const CTextureResource* texture)
{
    if (quad == nullptr)
        return;
    // Without a texture the quad shows its own colour alone, which is what the fade relies on.
    if (texture != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(texture->GetTexture()));
    m_pRenderer->DrawPrimitive(quad, PRIMITIVE_TRIANGLE_FAN);
    m_pRenderer->DisableTexture(0);
}

void CLevelSubState::DrawGameOver()
{
    // The scores have a full-screen background, so neither fade nor picture is drawn with them.
    if (m_nGameOverStage == 5) {
        DrawQuad(m_pScoreQuad, m_pScoreBackground);
        DrawText("High Scores", 37.0f, 80.0f, 0.5f, kTextColour[0], kTextColour[1], kTextColour[2], kTextColour[3]);
        const CHighScoreTable* table = CHighScoreTable::GetInstance();
        for (int k = 1; k <= CHighScoreTable::kNumEntries; ++k) {
            const tHighScore& entry = table->GetEntry(k - 1);
            // Counting from 1 puts the first entry at y = 65 and each further one 5 lower, below
            // the heading at 80.
            const float y = 70.0f - 5.0f * static_cast<float>(k);
            char score[16];
            std::snprintf(score, sizeof score, "%d", entry.score);
            DrawText(entry.name, 10.0f, y, 0.35f, kTextColour[0], kTextColour[1], kTextColour[2], kTextColour[3]);
            DrawText(score, 70.0f, y, 0.35f, kTextColour[0], kTextColour[1], kTextColour[2], kTextColour[3]);
        }
        return;
    }
    if (m_nGameOverStage < 2)
        return;
    // Stage 2 shows the picture over the running level; later stages put the fade under it. The
    // order keeps the picture visible while the level darkens behind it.
    if (m_nGameOverStage != 2)
        DrawQuad(m_pFadeQuad, nullptr);
    DrawQuad(m_pPictureQuad, m_pDeathPicture);
}

// --- Messages

void CLevelSubState::HandlePacket(const char* message, int16_t length, uint8_t* player)
{
    // The type is part of the header, so a message shorter than that is dropped before the type is
    // read.
    if (message == nullptr || length < kMessageHeaderSize)
        return;
    const int16_t type = MessageType(message);
    uint8_t slot = 0;
    switch (type) {
    case MSG_PLAYER_LEFT:
        if (Messages::ReadPlayerLeft(message, length, slot))
            OnPlayerLeft(slot);
        break;
    case MSG_SERVER_CLOSING:
        OnServerClosing(player);
        break;
    case MSG_CHAT_LINE: {
        std::string text;
        if (Messages::ReadChatLine(message, length, text) && m_pChatLog != nullptr)
            m_pChatLog->AddLine(text.c_str());
        break;
    }
    case MSG_STAGE_CHANGE:
        // This object may be deleted when the call returns, so nothing but leaving may follow
        // here.
        OnStageChange();
        break;
    case MSG_ENTITY_POSITION:
        OnEntityPosition(message, length);
        break;
    case MSG_SPAWN_ENEMY:
    case MSG_SPAWN_BOSS:
        // Both kinds carry the same record and share one handler, which needs the type only to
        // pick the reader and the spawn call.
        OnSpawnEnemy(message, length, type == MSG_SPAWN_BOSS);
        break;
    case MSG_SPAWN_PET:
        OnSpawnPet(message, length);
        break;
    case MSG_SPAWN_GROUP:
        OnSpawnGroup(message, length);
        break;
    case MSG_KILL_ENTITY:
        OnKillEntity(message, length);
        break;
    case MSG_ENTITIES_KILLED:
        OnEntitiesKilled(message, length);
        break;
    case MSG_ENTITIES_INACTIVE:
        OnEntitiesInactive(message, length);
        break;
    case MSG_PLAYER_ACTION_DONE:
        OnActionDone(message, length);
        break;
    case MSG_GIVE_ITEM:
        OnGiveItem(message, length);
        break;
    case MSG_ENTITY_SNAPSHOT:
        OnEntitySnapshot(message, length);
        break;
    case MSG_PLAYER_SNAPSHOT:
        OnPlayerSnapshot(message, length);
        break;
    case MSG_GROUP_SNAPSHOT:
        OnGroupSnapshot(message, length);
        break;
    case MSG_GROUP_MEMBERS:
        OnGroupMembers(message, length);
        break;
    case MSG_HITS:
        OnHits(message, length);
        break;
    case MSG_BOSS_SKILLS:
        OnBossSkills(message, length);
        break;
    case MSG_SPAWN_PROJECTILE:
        OnSpawnProjectile(message, length);
        break;
    case MSG_SKILL_OBJECTS_DONE:
        OnSkillObjectsDone(message, length);
        break;
    case MSG_PLAYERS_RESPAWN:
        OnPlayersRespawn(message, length);
        break;
    case MSG_GAME_OVER:
        // Only starts the sequence; the next GameOverStep sees stage 1 and changes the music.
        if (Messages::ReadHeaderOnly(message, length, MSG_GAME_OVER))
            m_nGameOverStage = 1;
        break;
    case MSG_ALL_LEVEL_LOADED:
        if (Messages::ReadHeaderOnly(message, length, MSG_ALL_LEVEL_LOADED))
            OnAllLevelLoaded();
        break;
    case MSG_PLAYER_STUNNED:
        OnPlayerStunned(message, length);
        break;
    case MSG_SPAWN_EMITTER:
        OnSpawnEmitter(message, length);
        break;
    case MSG_OBJECTIVE_CREATE:
        OnObjectiveCreate(message, length);
        break;
    case MSG_OBJECTIVE_PROGRESS:
    case MSG_OBJECTIVE_COMPLETE:
    case MSG_OBJECTIVE_FAIL:
        OnObjectiveUpdate(message, length, type);
        break;
    case MSG_PLAYER_DEATH:
        OnPlayerDeath(message, length);
        break;
    default:
        break;
    }
}

void CLevelSubState::HandleConnectionLost(uint8_t* player) { OnServerClosing(player); }

// Keeps messages that arrive late from undoing newer ones, with one count per kind. After 7,
// another 7 or an 8 is taken and a 6 is refused.
bool CLevelSubState::AcceptSequence(eSequence kind, uint32_t sequence)
{
    if (sequence < m_nLastSequence[kind])
        return false;
    m_nLastSequence[kind] = sequence;
    return true;
}

void CLevelSubState::OnPlayerLeft(uint8_t slot)
{
    if (slot >= kSlots)
        return;
    // The map and the level let go of the character before the owner removes it, as both refer to
    // it by slot.
    if (m_pMinimap != nullptr)
        m_pMinimap->RemoveCharacter(slot);
    m_Level.RemoveCharacter(slot);
    if (m_pOwner != nullptr)
        m_pOwner->RemoveCharacter(slot);
    m_pCharacters[slot] = nullptr;
    // The HUD is only detached and switched off; Shutdown frees it with the others.
    if (m_pHuds[slot] != nullptr) {
        m_pHuds[slot]->SetCharacter(static_cast<CCharacterClient*>(nullptr));
        m_pHuds[slot]->SetActive(false);
    }
}

void CLevelSubState::OnServerClosing(uint8_t* player)
{
    IGameState* owner = m_pOwner;
    if (owner == nullptr)
        return;
    // A missing player number is passed on as kAllLocal. The return to the menu comes last, since
    // it ends this game.
    owner->RemovePlayer(player != nullptr ? *player : kAllLocal);
    IGameState::ReturnToMainMenu();
}

// The shop's Init deletes this object: nothing of it may be touched afterwards.
void CLevelSubState::OnStageChange()
{
    // Copied to a local because the member is gone once the shop's Init has run.
    IGameState* owner = m_pOwner;
    if (owner == nullptr)
        return;
    CShopSubState* shop = CShopSubState::GetInstance();
    // The owner is pointed at the shop first, so it holds no pointer to this object when Init
    // deletes it.
    owner->SetSubState(shop);
    shop->Init(owner);
}

// The keys typed while the level was built are dropped, so none of them acts in the
// level; the game help shown over the build still takes its own (Escape closes it).
void CLevelSubState::OnAllLevelLoaded()
{
    // Set before the devices are read: if the input is lost, the early return skips only the help
    // and the level still starts.
    m_bPlaying = true;
    CInputHandler* input = CInputHandler::GetInstance();
    try {
        input->ReadDevices();
    } catch (CInputLostException& lost) {
        lost.Process();
        return;
    }
    if (m_pOwner != nullptr)
        m_pOwner->HandleHelpInput(tMenuInput::Read(input));
}

void CLevelSubState::OnEntityPosition(const char* message, int16_t length)
{
    uint32_t sequence = 0;
    std::vector<tEntityPositionRecord> records;
    // The sequence is checked last, so a message that comes too early or cannot be read does not
    // move the count on.
    if (!m_bPlaying || !Messages::ReadEntityPosition(message, length, sequence, records) ||
        !AcceptSequence(SEQ_ENTITY, sequence))
        return;
    for (const tEntityPositionRecord& record : records) {
        // An ID that is unknown here, such as one already killed, is skipped without giving up the
        // rest of the records.
        IBaseEntity* entity = m_Level.GetEntityManager().GetEntity(record.m_nID);
        if (entity == nullptr)
            continue;
        entity->SetState(record.m_nState);
        entity->SetActive(record.m_nActive != 0);
        entity->SetPosition(record.m_fX, record.m_fY, record.m_fZ);
    }
}

// A spawn whose files do not load is skipped and logged; the level goes on without it.
void CLevelSubState::OnSpawnEnemy(const char* message, int16_t length, bool boss)
{
    tSpawnCreature spawn;
    if (!(boss ? Messages::ReadSpawnBoss(message, length, spawn) : Messages::ReadSpawnEnemy(message, length, spawn)))
        return;
    // The creature is spawned under the server's number, by which later snapshots, hits and kills
    // find it.
    uint16_t id = spawn.m_nID;
    try {
        if (boss)
            m_Level.SpawnBoss(spawn.m_fX, spawn.m_fZ, spawn.m_Config.c_str(), id, spawn.m_fFaceX, spawn.m_fFaceZ,
                              spawn.m_nLevel);
        else
            m_Level.SpawnEnemy(spawn.m_fX, spawn.m_fZ, spawn.m_Config.c_str(), id, spawn.m_fFaceX, spawn.m_fFaceZ,
                               spawn.m_nLevel);
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
}

void CLevelSubState::OnSpawnPet(const char* message, int16_t length)
{
    tSpawnPet spawn;
    if (!Messages::ReadSpawnPet(message, length, spawn))
        return;
    uint16_t id = spawn.m_nID;
    try {
        m_Level.SpawnPet(spawn.m_nOwner, spawn.m_Config.c_str(), id, spawn.m_nLevel);
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
}

void CLevelSubState::OnSpawnGroup(const char* message, int16_t length)
{
    tSpawnGroup spawn;
    if (!Messages::ReadSpawnGroup(message, length, spawn))
        return;
    char name[128];
    // Copied into a local buffer for the call; a name longer than 127 characters is cut.
    std::snprintf(name, sizeof name, "%s", spawn.m_Group.m_Config.c_str());
    CMemManager* memory = CMemManager::GetInstance();
    uint16_t* ids = nullptr;
    const int count = static_cast<int>(spawn.m_Members.size());
    if (count > 0) {
        // The member numbers keep the order of the message, because the server assigned them and
        // the group's members are later looked up by them.
        memory->AllocateObjectDirect(ids, count);
        for (int i = 0; i < count; ++i)
            ids[i] = spawn.m_Members[static_cast<size_t>(i)];
    }
    IGroup* group = nullptr;
    uint16_t groupID = spawn.m_Group.m_nID;
    try {
        m_Level.SpawnGroup(spawn.m_Group.m_fX, spawn.m_Group.m_fZ, name, group, ids, groupID,
                           static_cast<unsigned>(count), spawn.m_Group.m_fFaceX, spawn.m_Group.m_fFaceZ,
                           spawn.m_Group.m_nLevel);
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
    // Reached after a caught load failure too, so the array is freed either way; the group must
    // have copied the numbers by now.
    memory->DeleteObject(ids);
}

void CLevelSubState::OnKillEntity(const char* message, int16_t length)
{
    uint16_t id = 0;
    if (Messages::ReadKillEntity(message, length, id))
        m_Level.KillEntity(id);
}

void CLevelSubState::OnEntitiesKilled(const char* message, int16_t length)
{
    std::vector<uint16_t> ids;
    if (!Messages::ReadEntitiesKilled(message, length, ids))
        return;
    // A number without an entity is passed over, so a repeated or late notice does no harm to the
    // others in the list.
    for (uint16_t id : ids)
        if (IBaseEntity* entity = m_Level.GetEntityManager().GetEntity(id))
            entity->KillEntity();
}

void CLevelSubState::OnEntitiesInactive(const char* message, int16_t length)
{
    std::vector<uint16_t> ids;
    if (!Messages::ReadEntitiesInactive(message, length, ids))
        return;
    for (uint16_t id : ids)
        if (IBaseEntity* entity = m_Level.GetEntityManager().GetEntity(id))
            entity->SetActive(false);
}

void CLevelSubState::OnActionDone(const char* message, int16_t length)
{
    uint8_t slot = 0;
    uint16_t action = 0;
    if (!Messages::ReadPlayerActionDone(message, length, slot, action))
        return;
    IBaseCharacter* character = Character(slot);
    if (character == nullptr)
        return;
    // Actions 0-3 are the four skill places, 4 is a health potion and 5 a momentum potion; higher
    // numbers do nothing.
    if (action <= 3)
        character->UseSkill(static_cast<int16_t>(action), &m_Level);
    else if (action == 4)
        character->UseHealthPotion();
    else if (action == 5)
        character->UseMomentumPotion();
}

void CLevelSubState::OnGiveItem(const char* message, int16_t length)
{
    uint8_t slot = 0;
    const char* form = nullptr;
    int formLength = 0;
    if (!Messages::ReadGiveItem(message, length, slot, form, formLength))
        return;
    IBaseCharacter* character = Character(slot);
    if (character == nullptr)
        return;
    IItem* item = CLootHandler::GetInstance()->GetItemFromPacket(form, static_cast<size_t>(formLength));
    if (item != nullptr)
        character->AddItem(item);
}

void CLevelSubState::OnEntitySnapshot(const char* message, int16_t length)
{
    uint32_t sequence = 0;
    std::vector<tEntitySnapshotRecord> records;
    // Shares its count with OnEntityPosition, so whichever of the two messages is newer decides
    // where an entity stands.
    if (!m_bPlaying || !Messages::ReadEntitySnapshot(message, length, sequence, records) ||
        !AcceptSequence(SEQ_ENTITY, sequence))
        return;
    for (const tEntitySnapshotRecord& record : records) {
        IBaseEntity* entity = m_Level.GetEntityManager().GetEntity(record.m_nID);
        if (entity == nullptr)
            continue;
        // A stun goes through ApplyStun rather than SetState, with the fixed time in place of the
        // one the record lacks.
        if (record.m_nState == kStateStunned)
            entity->ApplyStun(kSnapshotStun);
        else
            entity->SetState(record.m_nState);
        entity->SetActive(record.m_nActive != 0);
        if (CEntityClient* view = dynamic_cast<CEntityClient*>(entity))
            view->SetDesiredVelocity(record.m_fVelX, 0.0f, record.m_fVelZ);
        // The height is set to 0, as this record has only ground coordinates, unlike the one in
        // OnEntityPosition.
        entity->SetPosition(record.m_fPosX, 0.0f, record.m_fPosZ);
    }
}

// The records walk the present slots in order, so one of another length (a player
// who left between the server's frame and this one) would land on the wrong slots.
void CLevelSubState::OnPlayerSnapshot(const char* message, int16_t length)
{
    uint32_t sequence = 0;
    std::vector<tPlayerSnapshotRecord> records;
    // The number of characters present is passed to the reader, which can then refuse a message
    // made for another set of players.
    if (!m_bPlaying || !Messages::ReadPlayerSnapshot(message, length, PresentCharacters(), sequence, records) ||
        !AcceptSequence(SEQ_PLAYER, sequence))
        return;
    size_t next = 0;
    for (IBaseCharacter* character : m_pCharacters) {
        if (character == nullptr || next >= records.size())
            continue;
        // The position in the list is the only link to a slot: with slots 0 and 2 present, the
        // second record belongs to slot 2. A character without a body still uses up its record, or
        // the following ones would shift.
        const tPlayerSnapshotRecord& record = records[next++];
        IBaseEntity* body = character->GetEntity();
        if (body == nullptr)
            continue;
        body->SetHealth(record.m_fHealth);
        body->SetMomentum(record.m_nMomentum);
        tVector3 velocity{record.m_fVelX, 0.0f, record.m_fVelZ};
        character->SetVelocity(velocity);
        body->SetPosition(record.m_fPosX, 0.0f, record.m_fPosZ);
    }
}

// Shared by both group messages. The caller chooses the height: 0 for the regular snapshot, the
// record's own for the member list.
void CLevelSubState::ApplyMember(IGroup& group, const tGroupMemberRecord& record, float y)
{
    IBaseEntity* member = group.GetEntity(record.m_nID);
    if (member == nullptr)
        return;
    if (record.m_nState == kStateStunned)
        member->ApplyStun(kSnapshotStun);
    else
        member->SetState(record.m_nState);
    if (CGroupEntityClient* view = dynamic_cast<CGroupEntityClient*>(member))
        view->SetDesiredVelocity(record.m_fVelX, 0.0f, record.m_fVelZ);
    member->SetPosition(record.m_fPosX, y, record.m_fPosZ);
}

void CLevelSubState::OnGroupSnapshot(const char* message, int16_t length)
{
    uint32_t sequence = 0;
    std::vector<tGroupSnapshotRecord> groups;
    if (!m_bPlaying || !Messages::ReadGroupSnapshot(message, length, sequence, groups) ||
        !AcceptSequence(SEQ_GROUP, sequence))
        return;
    for (const tGroupSnapshotRecord& record : groups) {
        IGroup* group = m_Level.GetEntityManager().GetGroup(record.m_nID);
        if (group == nullptr)
            return;
        group->SetActive(record.m_nActive != 0);
        // Members of an inactive group are left as they are; only the group itself is switched
        // off.
        if (record.m_nActive == 0)
            continue;
        for (const tGroupMemberRecord& member : record.m_Members)
            ApplyMember(*group, member, 0.0f);
    }
}

void CLevelSubState::OnGroupMembers(const char* message, int16_t length)
{
    uint16_t id = 0;
    std::vector<tGroupMemberRecord> members;
    // This message carries no sequence number, so it is applied as it comes.
    if (!m_bPlaying || !Messages::ReadGroupMembers(message, length, id, members))
        return;
    IGroup* group = m_Level.GetEntityManager().GetGroup(id);
    if (group == nullptr)
        return;
    for (const tGroupMemberRecord& member : members)
        ApplyMember(*group, member, member.m_fPosY);
}

void CLevelSubState::OnHits(const char* message, int16_t length)
{
    std::vector<tDamage> hits;
    if (!Messages::ReadHits(message, length, hits))
        return;
    for (const tDamage& hit : hits) {
        // Queued for ShowHits in the next step, which adds sound, blood and the hurt state, while
        // the number is put on the screen right here.
        m_ReceivedHits.push_back(hit);
        // Target IDs 0-3 are character slots and are looked up there; all others belong to the
        // entity manager.
        IBaseEntity* target = hit.targetID < kSlots
                                  ? (Character(hit.targetID) != nullptr ? Character(hit.targetID)->GetEntity() : nullptr)
                                  : m_Level.GetEntityManager().GetEntity(hit.targetID);
        if (target == nullptr || target->GetSpatialNode() == nullptr)
            continue;
        const tVector3 at = target->GetSpatialNode()->GetWorldPosition();
        m_Level.SpawnHit(at.x, at.z, Messages::ShownHitNumber(hit.amount), hit.sourceID, hit.kind);
    }
}

void CLevelSubState::OnBossSkills(const char* message, int16_t length)
{
    std::vector<tBossSkillRecord> skills;
    if (!Messages::ReadBossSkills(message, length, skills))
        return;
    for (const tBossSkillRecord& skill : skills) {
        IBaseEntity* entity = m_Level.GetEntityManager().GetEntity(static_cast<uint16_t>(skill.m_nBoss));
        // The cast also turns a missing entity or an ordinary enemy into null, so only a boss that
        // is present acts.
        if (CBossClient* boss = dynamic_cast<CBossClient*>(entity))
            boss->UseSkill(skill.m_nGroup, skill.m_nIndex);
    }
}

void CLevelSubState::OnSpawnProjectile(const char* message, int16_t length)
{
    tSpawnProjectile spawn;
    if (!Messages::ReadSpawnProjectile(message, length, spawn))
        return;
    char name[256];
    std::snprintf(name, sizeof name, "%s", spawn.m_Setting.c_str());
    try {
        m_Level.SpawnProjectile(spawn.m_nID, spawn.m_fMomentum, spawn.m_nOwner, name);
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
}

void CLevelSubState::OnSkillObjectsDone(const char* message, int16_t length)
{
    std::vector<uint32_t> ids;
    if (!Messages::ReadSkillObjectsDone(message, length, ids))
        return;
    for (uint32_t id : ids)
        m_Level.GetSkillObjectManager().DisableSkillObject(id);
}

void CLevelSubState::OnPlayersRespawn(const char* message, int16_t length)
{
    std::vector<uint32_t> slots;
    if (!Messages::ReadPlayersRespawn(message, length, slots))
        return;
    // Character refuses slots outside 0-3, and only after that is the number used as an index for
    // m_bFocus.
    for (uint32_t slot : slots) {
        IBaseCharacter* character = Character(static_cast<int>(slot));
        if (character == nullptr)
            continue;
        character->Respawn();
        character->SetRespawnTimer(0.0f);
        // Lets the camera glide from this player again at the next death.
        m_bFocus[slot] = true;
        IBaseEntity* body = character->GetEntity();
        if (body != nullptr && body->GetSpatialNode() != nullptr) {
            // The effect hangs on the body's node, so an identity placement puts it right on the
            // body.
            tMatrix4x4 identity;
            MatrixIdentity(identity);
            uint32_t id = 0;
            // Caught inside the loop, so a missing effect file costs neither the sound nor the
            // respawn of the remaining players.
            try {
                m_Level.SpawnEmitter("spawn.eft", identity, id, 1.0f, 1.0f, nullptr, nullptr, body->GetSpatialNode());
            } catch (PYX::CResourceException& failure) {
                failure.Process();
            }
        }
        PlaySample("Cast3 (Orlen).wav");
    }
}

// A file that does not load is reported and leaves the sample null, so a message handler goes on
// in silence.
void CLevelSubState::PlaySample(const char* file)
{
    const CSoundResource* sample = nullptr;
    try {
        sample = static_cast<const CSoundResource*>(m_LevelBucket.LoadResource(file, RESOURCE_3D_SAMPLE));
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
    if (sample != nullptr && sample->GetSound() != nullptr)
        CSoundManager::GetInstance()->PlayFMODSound(sample->GetSound(), false, false, false, false, 0, 0, 0,
                                                    kSoundNear, kSoundFar);
}

void CLevelSubState::OnPlayerStunned(const char* message, int16_t length)
{
    uint8_t slot = 0;
    float duration = 0.0f;
    if (!Messages::ReadPlayerStunned(message, length, slot, duration))
        return;
    IBaseCharacter* character = Character(slot);
    if (character != nullptr && character->GetEntity() != nullptr)
        character->GetEntity()->ApplyStun(duration);
}

void CLevelSubState::OnSpawnEmitter(const char* message, int16_t length)
{
    tSpawnEmitter spawn;
    if (!Messages::ReadSpawnEmitter(message, length, spawn))
        return;
    CSceneFrame* parent = nullptr;
    // Without an attachment the effect is placed in the world. Otherwise numbers below 4 name a
    // character slot and others an entity; if that carrier is gone, the effect is dropped.
    if (spawn.m_nAttachment != Messages::kNoAttachment) {
        IBaseEntity* carrier = nullptr;
        if (spawn.m_nAttachment < kSlots) {
            IBaseCharacter* character = Character(spawn.m_nAttachment);
            carrier = character != nullptr ? character->GetEntity() : nullptr;
        } else {
            carrier = m_Level.GetEntityManager().GetEntity(spawn.m_nAttachment);
        }
        if (carrier == nullptr || carrier->GetSpatialNode() == nullptr)
            return;
        parent = carrier->GetSpatialNode();
    }
    tMatrix4x4 placement;
    MatrixIdentity(placement);
    // Elements 12 to 14 hold the translation; the rest stays identity, so the effect is neither
    // turned nor scaled.
    placement[12] = spawn.m_fX;
    placement[13] = spawn.m_fY;
    placement[14] = spawn.m_fZ;
    uint32_t id = 0;
    try {
        m_Level.SpawnEmitter(spawn.m_Effect.c_str(), placement, id, spawn.m_fDuration, 1.0f, nullptr, nullptr,
                             parent);
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
}

void CLevelSubState::OnObjectiveCreate(const char* message, int16_t length)
{
    const char* record = nullptr;
    int recordLength = 0;
    if (!Messages::ReadObjectiveCreate(message, length, record, recordLength))
        return;
    // An objective whose files are missing is reported and left out; later updates naming it still
    // go to the body.
    try {
        CObjectiveFactory::GetInstance()->CreateClientObjectiveFromBuffer(record, static_cast<size_t>(recordLength));
    } catch (PYX::CResourceException& failure) {
        failure.Process();
    }
}

void CLevelSubState::OnObjectiveUpdate(const char* message, int16_t length, int16_t type)
{
    int16_t read = 0;
    uint16_t slot = 0;
    uint16_t objective = 0;
    // The type inside the message has to match the one it was dispatched by, or the wrong change
    // would be applied.
    if (!Messages::ReadObjectiveUpdate(message, length, read, slot, objective) || read != type)
        return;
    IBaseCharacter* character = Character(slot);
    CEntityClient* body = character != nullptr ? dynamic_cast<CEntityClient*>(character->GetEntity()) : nullptr;
    if (body == nullptr)
        return;
    // HandlePacket passes only the three objective types here, so the last branch stands for a
    // failure.
    if (type == MSG_OBJECTIVE_PROGRESS)
        body->ObjectiveProgress(objective);
    else if (type == MSG_OBJECTIVE_COMPLETE)
        body->ObjectiveComplete(objective);
    else
        body->ObjectiveFail(objective);
}

void CLevelSubState::OnPlayerDeath(const char* message, int16_t length)
{
    uint16_t slot = 0;
    if (!Messages::ReadPlayerDeath(message, length, slot))
        return;
    CCharacterClient* character = Character(slot);
    if (character == nullptr)
        return;
    character->SetState(kStateDead);
    character->OnDeath();
    // Remembers where the body fell; FocusCamera starts the camera's glide from this point in
    // single-player.
    m_DeathPoints[slot] = BodyPosition(character);
    // Starts the countdown that Step runs. Reaching zero does not revive anyone: the respawn
    // itself waits for the server's message.
    character->SetRespawnTimer(kRespawnTime);
    PlaySample("PlayerDeath1.wav");
}
