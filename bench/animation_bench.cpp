// Cost of one controller update with two blended channels playing the sample
// creature's animations, for one instance and for a hundred; the per-joint cost is
// reported as a rate over the joints driven.

#include "CModelAnimationController.h"
#include "CModelInstance.h"
#include "IModel.h"
#include "IModelAnimationSet.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times playback on a model and animation set loaded from the source tree. Each controller is
// bound to its own instance but shares the one set, and gets both channels started before timing
// begins. The timed loop then only advances the controllers by a sixtieth of a second, so loading,
// setup and teardown stay out of the figure.
const std::string kRoot = MURKHAVEN_SOURCE_DIR;

// Lets the unique_ptr release the set on every exit path, including a failed Create; a null set
// never reaches it.
struct tSetDeleter {
    void operator()(IModelAnimationSet* set) const
    {
        set->Destroy();
        CMemManager::GetInstance()->DeleteObject(set);
    }
};

void ControllerUpdate(benchmark::State& state)
{
    const std::string modelPath = kRoot + "/Resources/Graphics/Models/Wolf.mdl.bin";
    const std::string setPath = kRoot + "/Resources/Graphics/Animations/Wolf.anim.xml";
    IModel* model = IModel::GetModel(modelPath.c_str());
    std::unique_ptr<IModelAnimationSet, tSetDeleter> set(IModelAnimationSet::GetModelAnimationSet(setPath.c_str()));
    if (!model || !model->Create(modelPath.c_str()) || !set || !set->Create(setPath.c_str())) {
        state.SkipWithError("the sample creature's files are missing");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<CModelInstance*> instances;
    std::vector<CModelAnimationController> controllers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        instances.push_back(model->CreateInstance(nullptr, nullptr, 0, true));
        CModelAnimationController& controller = controllers[static_cast<size_t>(i)];
        controller.Create(instances.back(), 2);
        controller.LoadAnimationSet(set.get());
        // The third argument grows by 0.01 per instance, from 0 to 0.99 across a hundred, so the
        // controllers do not all start identically.
        controller.Play("Walk", 1, 0.01f * static_cast<float>(i), 0.0f, 0);
        controller.SetupChannel(1, 1.0f, 0.5f, 0.0f, 0);
        controller.Play("Idle", 1, 0.0f, 0.0f, 1);
    }
    for (auto _ : state)
        for (CModelAnimationController& controller : controllers)
            controller.Update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count * static_cast<int64_t>(model->GetNumFrames()));
    state.SetLabel("items = joints driven");
    CMemManager* memory = CMemManager::GetInstance();
    // Controllers go first because each was created on an instance pointer; the instances follow,
    // then the model that made them.
    controllers.clear();
    for (CModelInstance* instance : instances) {
        instance->Destroy();
        memory->DeleteObject(instance);
    }
    model->Destroy();
    memory->DeleteObject(model);
}

}  // namespace

BENCHMARK(ControllerUpdate)->Arg(1)->Arg(100);
