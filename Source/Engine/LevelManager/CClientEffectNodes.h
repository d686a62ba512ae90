#pragma once
// Particle emitters and trails that a client level places in its scene. A node made
// here is not owned by its parent frame: when the parent is deleted the node only loses
// it, and the level's emitter or trail map, which owns the node, deletes it.

#include "MathTypes.h"
#include "tColorf.h"

class CSceneEmitter;
class CSceneFrame;
class CSceneManager;
class CSceneTrail;
class ISceneNode;

class CClientEffectNodes {
public:
    // Draw set 7, a 32-unit box, under parent or (without one) in the scene. time >= 0
    // makes a timed emitter that stops after that many seconds; colour A wins over
    // colour B as the maximum colour; a scale above 1 replaces the effect's own.
    static CSceneEmitter* SpawnEmitter(CSceneManager& scene, const char* file, const tMatrix4x4& local, float time,
                                       float scale, const tColorf* colourA, const tColorf* colourB,
                                       CSceneFrame* parent);
    // Draw set 6, a 32-unit box, under parent or in the scene; the node owns the trail.
    static CSceneTrail* SpawnTrail(CSceneManager& scene, CSceneFrame* from, CSceneFrame* to, const tColorf& c1,
                                   const tColorf& c2, const tColorf& c3, const tColorf& c4, float activeTime,
                                   float spawnInterval, float pointLifetime, unsigned segments, CSceneFrame* parent);

private:
    static void Attach(CSceneManager& scene, ISceneNode* node, CSceneFrame* parent);
};
