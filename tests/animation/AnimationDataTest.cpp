/*
 * Checks how animation keys are stored, looked up and blended, and which reader class a file path
 * leads to. The tests work upwards: a single joint track, the blending of two keys, an animation
 * that holds one track per joint, and finally the choice of an animation set. Keys are mostly told
 * apart by their x translation, so an expected pose can be read as one number.
 */
#include "AnimationTestSupport.h"
#include "CBINModelAnimationSet.h"
#include "CXMLModelAnimationSet.h"
#include "CXModelAnimationSet.h"
#include "Quaternion.h"

#include <cmath>

namespace {

typedef CModelAnimation::tKey tKey;

tKey KeyAt(float time, float tx)
{
    return tKey{time, Pose(tx)};
}

TEST(AnimationTrack, InterpolatesBetweenKeysAndClampsOutside)
{
    CModelAnimation::tJointAnimation track;
    const tKey keys[] = {KeyAt(0.0f, 0.0f), KeyAt(1.0f, 10.0f), KeyAt(2.0f, 20.0f)};
    track.Create(3, &InterpolateModelAnimationKey, keys);
    // The flag is true only strictly between the first and last key. At 1.5 the pose is halfway
    // from 10 to 20, so 15; at 0 and 2 the value is exact, yet the result is false, as it is when
    // the time is clamped.
    struct {
        float time;
        float x;
        bool inside;
    } const cases[] = {{0.5f, 5.0f, true}, {1.0f, 10.0f, true}, {1.5f, 15.0f, true},
                       {2.0f, 20.0f, false}, {-1.0f, 0.0f, false}, {0.0f, 0.0f, false}, {7.0f, 20.0f, false}};
    for (const auto& c : cases) {
        CModelAnimation::tModelAnimationKey pose;
        EXPECT_EQ(track.Evaluate(pose, c.time), c.inside) << c.time;
        EXPECT_FLOAT_EQ(pose.translation.x, c.x) << c.time;
    }
}

TEST(AnimationTrack, SingleKeyAlwaysGivesThatKey)
{
    CModelAnimation::tJointAnimation track;
    const tKey key = KeyAt(0.5f, 3.0f);
    track.Create(1, &InterpolateModelAnimationKey, &key);
    // Even the key's own time, 0.5, returns false, since one key leaves no interval to be inside.
    for (float time : {-1.0f, 0.5f, 9.0f}) {
        CModelAnimation::tModelAnimationKey pose;
        EXPECT_FALSE(track.Evaluate(pose, time));
        EXPECT_EQ(pose.translation.x, 3.0f);
    }
}

TEST(AnimationTrack, TrackWithoutKeysGivesNoPose)
{
    CModelAnimation::tJointAnimation track;
    track.Create(0, &InterpolateModelAnimationKey, nullptr);
    // The 42 is a marker: it must survive, which shows that Evaluate leaves the output untouched
    // when there are no keys.
    CModelAnimation::tModelAnimationKey pose = Pose(42.0f);
    EXPECT_FALSE(track.Evaluate(pose, 0.5f));
    EXPECT_EQ(pose.translation.x, 42.0f);
}

TEST(AnimationTrack, CreateWithoutKeysZeroesThemAndSetKeyIgnoresIndicesPastTheEnd)
{
    CModelAnimation::tJointAnimation track;
    track.Create(2, &InterpolateModelAnimationKey, nullptr);
    // A zeroed key is not a rest pose: an identity rotation would have w = 1 and a neutral scale
    // would be 1.
    EXPECT_EQ(track.GetKey(1).value.rotation.w, 0.0f);
    EXPECT_EQ(track.GetKey(1).value.scale.x, 0.0f);
    track.SetKey(1, KeyAt(1.0f, 5.0f));
    // With two keys the valid indices are 0 and 1, so this one is just past the end and must
    // change nothing.
    track.SetKey(2, KeyAt(2.0f, 9.0f));
    EXPECT_EQ(track.GetNumKeys(), 2u);
    EXPECT_EQ(track.GetKey(1).value.translation.x, 5.0f);
}

TEST(ModelAnimationKey, RotationIsSlerpedNotAveraged)
{
    CModelAnimation::tModelAnimationKey a = Pose(0.0f);
    CModelAnimation::tModelAnimationKey b = Pose(0.0f);
    // A turn of 120 degrees. Halfway is 60 degrees, so w = cos 30 = 0.866 and y = 0.5; a plain
    // average of the components would give 0.75 and 0.433.
    const float turn = 2.0f * 3.14159265f / 3.0f;
    QuaternionRotationAxis(b.rotation, tVector3{0.0f, 1.0f, 0.0f}, turn);
    InterpolateModelAnimationKey(a, a, b, 0.5f);  // out may be an input
    EXPECT_NEAR(a.rotation.w, std::cos(turn / 4.0f), 1e-6f);
    EXPECT_NEAR(a.rotation.y, std::sin(turn / 4.0f), 1e-6f);
    EXPECT_NEAR(a.rotation.x, 0.0f, 1e-6f);
    // A half turn is as far one way as the other: halfway is a quarter turn about y.
    CModelAnimation::tModelAnimationKey rest = Pose(0.0f), half = Pose(0.0f), out;
    QuaternionRotationAxis(half.rotation, tVector3{0.0f, 1.0f, 0.0f}, 3.14159265f);
    InterpolateModelAnimationKey(out, rest, half, 0.5f);
    // A quaternion and its negative are the same rotation, and either way round is valid here, so
    // only the sizes are compared. Both should be near 0.707.
    EXPECT_NEAR(std::fabs(out.rotation.w), std::cos(3.14159265f / 4.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(out.rotation.y), std::sin(3.14159265f / 4.0f), 1e-5f);
}

TEST(ModelAnimation, KeysExtendTheDurationEvenWhenDropped)
{
    CModelAnimation animation;
    animation.Create("Walk", 2, 2.0f);
    animation.CreateJointAnimation(1, 2, nullptr);
    animation.SetJointAnimationKey(1, 0, KeyAt(1.0f, 0.0f));
    EXPECT_EQ(animation.GetDuration(), 2.0f);
    // The track has two keys, so index 5 is not stored, but its time still raises the duration
    // from 2 to 3.5. The next check shows that key 1 kept its zero time.
    animation.SetJointAnimationKey(1, 5, KeyAt(3.5f, 0.0f));
    EXPECT_EQ(animation.GetDuration(), 3.5f);
    EXPECT_EQ(animation.GetJointAnimation(1)->GetKey(1).time, 0.0f);
    animation.SetJointAnimationKey(0, 0, KeyAt(9.0f, 0.0f));  // joint 0 has no track
    EXPECT_EQ(animation.GetDuration(), 3.5f);
}

TEST(ModelAnimation, SecondTrackOfAJointReplacesTheFirstAndJointsPastTheCountHaveNone)
{
    CModelAnimation animation;
    animation.Create("Idle", 3, 1.0f);
    const tKey three[] = {KeyAt(0.0f, 1.0f), KeyAt(0.5f, 2.0f), KeyAt(1.0f, 3.0f)};
    const tKey one = KeyAt(0.0f, 7.0f);
    EXPECT_TRUE(animation.CreateJointAnimation(2, 3, three));
    // The new track must not add to the old one: one key remains, not four.
    EXPECT_TRUE(animation.CreateJointAnimation(2, 1, &one));
    EXPECT_EQ(animation.GetJointAnimation(2)->GetNumKeys(), 1u);
    EXPECT_EQ(animation.GetJointAnimation(2)->GetKey(0).value.translation.x, 7.0f);
    EXPECT_EQ(animation.GetJointAnimation(0), nullptr);
    // Three joints give indices 0 to 2, so joint 3 is refused and the lookup below finds no track.
    EXPECT_FALSE(animation.CreateJointAnimation(3, 1, &one));
    EXPECT_EQ(animation.GetJointAnimation(3), nullptr);
    EXPECT_STREQ(animation.GetName(), "Idle");
}

TEST(ModelAnimationSet, ReaderIsChosenByTheLastExtension)
{
    // A null kind means that no reader is expected. The cases cover a name with two dots, mixed
    // case, a missing extension, and one that merely begins with a known extension.
    struct {
        const char* path;
        const char* kind;
    } const cases[] = {{"Wolf_Walk.anm.bin", "bin"}, {"a/WOLF.X", "x"}, {"Wolf.anim.Xml", "xml"},
                       {"Wolf.txt", nullptr},          {"Wolf", nullptr},  {"Wolf.bin2", nullptr}};
    for (const auto& c : cases) {
        tOwnedSet set = MakeSet(c.path);
        if (!c.kind) {
            EXPECT_EQ(set, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(set, nullptr) << c.path;
        const std::string kind = std::string(c.kind);
        // The cast checks the concrete class of the returned set, since a non-null result alone
        // would not show which reader was picked.
        if (kind == "bin")
            EXPECT_NE(dynamic_cast<CBINModelAnimationSet*>(set.get()), nullptr);
        else if (kind == "x")
            EXPECT_NE(dynamic_cast<CXModelAnimationSet*>(set.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<CXMLModelAnimationSet*>(set.get()), nullptr);
    }
}

}  // namespace
