#pragma once
// The screen of a level on a client: its copy of the world built from the server's
// seed, one HUD per player, the minimap, objectives, hit numbers and hit effects,
// the players' movement and actions sent to the server, every level message of the
// server applied to the world, the game-over sequence with the high scores, and the
// hand-over to the shop. It decides no game rule: the server does.

#include "CAlphaState.h"
#include "CCamera.h"
#include "CClientLevelManager.h"
#include "CDepthState.h"
#include "CLightState.h"
#include "CLightingState.h"
#include "CResourceBucket.h"
#include "ISubState.h"
#include "tDamage.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CCharacterClient;
class CFontResource;
class CHud;
class CLevelSettings;
class CMinimap;
class CSoundAttributes;
class CSoundResource;
class CTextureResource;
class IBaseCharacter;
class IGroup;
struct tGroupMemberRecord;
class IVertexBuffer;
struct tLobbyPlayer;

class CLevelSubState : public ISubState {
public:
    static constexpr int kSlots = 4;
    static constexpr uint8_t kAllLocal = 0xFF;
    static constexpr float kMinZoom = 0.57f;
    static constexpr float kMaxZoom = 1.92f;
    static constexpr float kStartZoom = 1.28f;
    static constexpr float kRespawnTime = 15.0f;
    static constexpr float kBannerTime = 10.0f;

    static CLevelSubState* GetInstance();
    static void DeleteInstance();
    static CLevelSubState* Peek() { return m_pInstance; }

    // The world for the server's seed, before Init: the hosting state's own level, or
    // a copy a joined client generates. A level that cannot be generated ends the game
    // with a box naming the cause; false then.
    bool LoadLevelSettings(uint32_t seed, uint8_t rooms, uint32_t dungeonLevel);
    bool LoadLevelSettings(IGameState* owner, uint32_t seed, uint8_t rooms, uint32_t dungeonLevel);
    // A fixed room template the server names.
    void LoadRoom(const std::string& file, uint32_t dungeonLevel);
    // After the lobby's switch: the lobby goes once any of its records was active.
    void SetPlayerCount(int16_t count, const std::vector<tLobbyPlayer>& players);

    void Init(IGameState* owner) override;
    void Shutdown() override;
    void HandleInput(CGameClient* client, int flags) override;
    void Update() override;
    void Render() override;
    void HandlePacket(const char* message, int16_t length, uint8_t* player) override;
    void HandleConnectionLost(uint8_t* player) override;

    // Update with a given frame time (seconds).
    void Step(float dt);
    // HandleInput with the camera keys and F1 given instead of read from the devices.
    struct tCameraKeys {
        bool rotateRight = false;
        bool rotateLeft = false;
        bool zoomIn = false;
        bool zoomOut = false;
        bool help = false;
    };
    void HandleInputWith(CGameClient* client, int flags, const tCameraKeys& keys);

    // A world was built for the coming level.
    bool IsBuilt() const { return m_bBuilt; }
    bool IsPlaying() const { return m_bPlaying; }
    float GetZoom() const { return m_fZoom; }
    float GetYaw() const { return m_fYaw; }
    int GetGameOverStage() const { return m_nGameOverStage; }
    float GetGameOverClock() const { return m_fGameOverClock; }
    uint8_t GetFadeAlpha() const { return m_nFadeAlpha; }
    bool IsBannerShown() const { return m_bBanner; }
    const tVector3& GetVelocity(int slot) const { return m_Velocities[slot]; }
    uint8_t GetVelocityBits() const { return m_nVelocityChanged; }
    uint8_t GetLocalPlayer() const { return m_nLocalPlayer; }
    uint32_t GetLastSequence(int kind) const { return m_nLastSequence[kind]; }
    bool GetFocusFlag(int slot) const { return m_bFocus[slot]; }
    CCharacterClient* GetSlotCharacter(int slot) const { return m_pCharacters[slot]; }
    const std::list<tDamage>& GetReceivedHits() const { return m_ReceivedHits; }
    CClientLevelManager& GetLevelManager() { return m_Level; }
    const CCamera& GetCamera() const { return m_Camera3D; }
    const tVector3& GetBackwardAxis() const { return m_Backward; }
    const tVector3& GetRightAxis() const { return m_Right; }

    enum eSequence { SEQ_PLAYER = 0, SEQ_ENTITY = 1, SEQ_GROUP = 2 };

private:
    CLevelSubState();
    ~CLevelSubState() override;

    CCharacterClient* Character(int slot) const;
    void InitCharacters();
    void InitHuds();
    void InitCamera();
    void InitQuads();
    void PlayLevelMusic();
    void InitMinimap();
    void SendLevelLoaded();
    void CameraInput(const tCameraKeys& keys);
    void MoveInput(int slot, int flags);
    void ActionInput(CGameClient* client, int slot, int flags);
    void UpdateListener();
    void ShowHits();
    void ShowHit(const tDamage& hit, bool withSound);
    void GameOverStep(float dt);
    void EnterScores();
    void UpdateAxes();
    void SendVelocities();
    void FocusCamera();
    void DrawHuds();
    void DrawObjectives();
    void DrawBanner();
    void DrawGameOver();
    void DrawQuad(IVertexBuffer* quad, const CTextureResource* texture);
    void DrawText(const char* text, float x, float y, float scale, float r, float g, float b, float a);
    CGameClient* FirstLocalClient() const;
    void FailLevel(const char* reason);
    void BuildWorld(const CLevelSettings* settings, uint32_t dungeonLevel);

    // Message cases; each reads its message bounded and ignores what it cannot read.
    void OnPlayerLeft(uint8_t slot);
    void OnServerClosing(uint8_t* player);
    void OnStageChange();
    void OnEntityPosition(const char* message, int16_t length);
    void OnSpawnEnemy(const char* message, int16_t length, bool boss);
    void OnSpawnPet(const char* message, int16_t length);
    void OnSpawnGroup(const char* message, int16_t length);
    void OnKillEntity(const char* message, int16_t length);
    void OnEntitiesKilled(const char* message, int16_t length);
    void OnEntitiesInactive(const char* message, int16_t length);
    void OnActionDone(const char* message, int16_t length);
    void OnGiveItem(const char* message, int16_t length);
    void OnEntitySnapshot(const char* message, int16_t length);
    void OnPlayerSnapshot(const char* message, int16_t length);
    void OnGroupSnapshot(const char* message, int16_t length);
    void OnGroupMembers(const char* message, int16_t length);
    void OnHits(const char* message, int16_t length);
    void OnBossSkills(const char* message, int16_t length);
    void OnSpawnProjectile(const char* message, int16_t length);
    void OnSkillObjectsDone(const char* message, int16_t length);
    void OnPlayersRespawn(const char* message, int16_t length);
    void OnAllLevelLoaded();
    void OnPlayerStunned(const char* message, int16_t length);
    void OnSpawnEmitter(const char* message, int16_t length);
    void OnObjectiveCreate(const char* message, int16_t length);
    void OnObjectiveUpdate(const char* message, int16_t length, int16_t type);
    void OnPlayerDeath(const char* message, int16_t length);
    // True (and the number taken) when the snapshot is not older than the last one.
    bool AcceptSequence(eSequence kind, uint32_t sequence);
    int PresentCharacters() const;
    void ApplyMember(IGroup& group, const tGroupMemberRecord& record, float y);
    void PlaySample(const char* file);

    std::list<tDamage> m_ReceivedHits;
    const CLevelSettings* m_pLevelSettings;
    IGameState* m_pSettingsOwner;
    CResourceBucket m_LevelBucket;
    CLightingState m_LightingState;
    CDepthState m_DepthState;
    CAlphaState m_AlphaState;
    CClientLevelManager m_Level;
    CCamera m_Camera2D;
    CCamera m_Camera3D;
    CMinimap* m_pMinimap;
    float m_AxisCache[2];
    tVector3 m_Backward;
    tVector3 m_Right;
    uint32_t m_nLightID;
    CLightState m_Light;
    CCharacterClient* m_pCharacters[kSlots];
    CHud* m_pHuds[kSlots];
    tVector3 m_Velocities[kSlots];
    const CSoundResource* m_pLevelMusic;
    CSoundAttributes* m_pMusicChannel;
    float m_fYaw;
    float m_fZoom;
    uint32_t m_nLastSequence[3];
    uint8_t m_nVelocityChanged;
    char m_SendBuffer[1024];
    uint8_t m_nLocalPlayer;
    bool m_bFocus[kSlots];
    bool m_bPlaying;
    tVector3 m_DeathPoints[kSlots];
    uint8_t m_nGameOverStage;
    float m_fGameOverClock;
    bool m_bScoresEntered;
    uint8_t m_nFadeAlpha;
    const CSoundResource* m_pDeathMusic;
    const CTextureResource* m_pDeathPicture;
    IVertexBuffer* m_pPictureQuad;
    IVertexBuffer* m_pFadeQuad;
    const CFontResource* m_pFont;
    float m_fBannerStart;
    bool m_bBanner;
    bool m_bBannerStarted;
    const CTextureResource* m_pScoreBackground;
    IVertexBuffer* m_pScoreQuad;
    bool m_bBuilt;

    static CLevelSubState* m_pInstance;
};
