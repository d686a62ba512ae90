/*
 * Builds the view and projection matrices, both stored with the translation in elements 12 to 14.
 * The view has two sources: Update derives it from position and orientation when the dirty flag is
 * set, while LookAt writes it directly. A flag still set when LookAt runs makes the next Update
 * replace that view. FocusOnObjects chooses an eye, hands it to LookAt and remembers it in
 * m_OldPosition, from which the next call glides on.
 */
#include "CCamera.h"

#include <cmath>

#include "Matrix.h"
#include "Quaternion.h"
#include "Vector.h"

namespace {

const tVector3 kSingleOffset = {0.0f, 10.0f, 7.0f};
constexpr float kBackOff = 7.0f;
constexpr float kHeight = 13.0f;
constexpr float kKeep = 0.98f;
constexpr float kFollow = 0.02f;
constexpr float kNearest = 7.5f;
constexpr float kFarthest = 23.0f;
constexpr float kHalfDegreeInRadians = 0.008726646259971648f;

// Reads one row of the view's rotation, which is a camera axis in world coordinates: 0 is right, 1
// is up and 2 is back.
tVector3 Axis(const tMatrix4x4& view, int first)
{
    tVector3 axis;
    Vect3Set(axis, view[first], view[first + 4], view[first + 8]);
    return Vect3Normalize(axis, axis);
}

void MoveAlong(tVector3& position, const tMatrix4x4& view, int first, float amount)
{
    if (amount == 0.0f)
        return;
    tVector3 step = Axis(view, first);
    Vect3Add(position, position, Vect3Scale(step, step, amount));
}

// The eye of several points, before smoothing.
tVector3 GroupEye(const std::vector<tVector3>& points, const tVector3& centre, const tVector3& previous,
                  const tVector3& up)
{
    tVector3 d;
    Vect3Normalize(d, Vect3Subt(d, centre, previous));
    tVector3 side;
    // The side axis is horizontal and square to the old line of sight. It flips when the previous
    // eye is on the other side, which keeps the new eye on the side the camera already had.
    Vect3Cross(side, up, d);
    float largest = -100000.0f;
    float smallest = 100000.0f;
    size_t nMax = 0;
    size_t nMin = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        tVector3 offset;
        const float proj = Vect3Dot(Vect3Subt(offset, points[i], centre), side);
        if (proj > largest) {
            largest = proj;
            nMax = i;
        }
        if (proj < smallest) {
            smallest = proj;
            nMin = i;
        }
    }
    tVector3 w;
    Vect3Subt(w, points[nMin], points[nMax]);
    tVector3 v;
    // The eye stands off at right angles to the line between the extreme points. With points at x
    // = -4 and x = 4 and the previous eye at positive z, w is (8, 0, 0) and v becomes (0, 13, 7).
    Vect3Normalize(v, Vect3Cross(v, w, up));
    Vect3Scale(v, v, kBackOff);
    v.y = kHeight;
    tVector3 eye;
    Vect3Add(eye, centre, v);
    // Back off by the horizontal spread of the extreme points.
    tVector3 across;
    Vect3Normalize(across, Vect3Cross(across, Vect3Subt(across, eye, centre), up));
    // The spread, 8 in that example, lengthens the offset along its own direction, so the eye ends
    // about 22.8 from the centre instead of 14.8.
    const float k = -Vect3Dot(w, across);
    tVector3 back;
    Vect3Normalize(back, v);
    return Vect3Add(eye, eye, Vect3Scale(back, back, k));
}

}  // namespace

CCamera::CCamera()
{
    Init();
}

void CCamera::Init()
{
    m_Position = tVector3();
    m_OldPosition = tVector3();
    m_Orientation = tQuaternion();
    MatrixIdentity(m_View);
    MatrixIdentity(m_Projection);
    m_Target = tVector3();
    m_bDirty = true;
    // Rebuilding at once clears the flag, so a LookAt straight after Init keeps its view.
    Update();
}

void CCamera::SetPosition(const tVector3& position)
{
    m_Position = position;
    m_OldPosition = position;
    m_bDirty = true;
}

void CCamera::SetPosition(float x, float y, float z)
{
    tVector3 position;
    SetPosition(Vect3Set(position, x, y, z));
}

void CCamera::SetOrientation(const tQuaternion& orientation)
{
    m_Orientation = orientation;
    m_bDirty = true;
}

void CCamera::RotateAxis(const tVector3& axis, float angle)
{
    QuaternionRotationAxis(m_Orientation, axis, angle);
    m_bDirty = true;
}

void CCamera::RotateAxis(float x, float y, float z, float angle)
{
    tVector3 axis;
    RotateAxis(Vect3Set(axis, x, y, z), angle);
}

void CCamera::ModifyPosition(float right, float up, float back)
{
    // The axes come from the view as last built: an orientation set since then does not steer this
    // move until Update has run.
    MoveAlong(m_Position, m_View, 0, right);
    MoveAlong(m_Position, m_View, 1, up);
    MoveAlong(m_Position, m_View, 2, back);
    m_bDirty = true;
}

void CCamera::Update()
{
    if (!m_bDirty)
        return;
    tVector3 back;
    // The view moves the world opposite to the camera: unrotated at z = 5, it puts the world
    // origin at z = -5.
    Vect3Scale(back, m_Position, -1.0f);
    tMatrix4x4 translate;
    tMatrix4x4 rotate;
    MatrixMultiply(m_View, MatrixTranslate(translate, back), GetMatrixFromQuaternion(rotate, m_Orientation));
    m_bDirty = false;
}

const tMatrix4x4& CCamera::GetViewMatrix()
{
    Update();
    return m_View;
}

void CCamera::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    MatrixIdentity(m_Projection);
    // Each pair of bounds must differ, as its difference is a divisor. With left 0 and right 800
    // the scale is 0.0025 and the shift -1, so x = 800 lands on 1.
    m_Projection[0] = 2.0f / (right - left);
    m_Projection[5] = 2.0f / (top - bottom);
    m_Projection[10] = -2.0f / (zFar - zNear);
    m_Projection[12] = -(right + left) / (right - left);
    m_Projection[13] = -(top + bottom) / (top - bottom);
    m_Projection[14] = -(zFar + zNear) / (zFar - zNear);
}

void CCamera::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    MatrixIdentity(m_Projection);
    m_Projection[0] = 2.0f * zNear / (right - left);
    m_Projection[5] = 2.0f * zNear / (top - bottom);
    m_Projection[8] = (right + left) / (right - left);
    m_Projection[9] = (top + bottom) / (top - bottom);
    m_Projection[10] = -(zFar + zNear) / (zFar - zNear);
    // This puts -z into w, so the later division shrinks things with distance; element 15 must
    // then lose the 1 that the identity gave it.
    m_Projection[11] = -1.0f;
    m_Projection[14] = -2.0f * zFar * zNear / (zFar - zNear);
    m_Projection[15] = 0.0f;
}

void CCamera::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    // The constant turns the full angle in degrees into half of it in radians: 90 gives 0.785,
    // whose tangent is 1, so h equals zNear.
    const float h = zNear * std::tan(fovy * kHalfDegreeInRadians);
    const float w = h * aspect;
    SetFrustum(-w, w, -h, h, zNear, zFar);
}

void CCamera::LookAt(const tVector3& target, const tVector3& eye, const tVector3& up)
{
    tVector3 f;
    Vect3Normalize(f, Vect3Subt(f, target, eye));
    tVector3 s;
    Vect3Normalize(s, Vect3Cross(s, f, up));
    // The given up need not be square to the line of sight, so it is rebuilt from the other two
    // axes. It must not be parallel to that line, and eye and target must differ.
    tVector3 u;
    Vect3Normalize(u, Vect3Cross(u, s, f));
    m_View[0] = s.x;
    m_View[4] = s.y;
    m_View[8] = s.z;
    m_View[1] = u.x;
    m_View[5] = u.y;
    m_View[9] = u.z;
    m_View[2] = -f.x;
    m_View[6] = -f.y;
    m_View[10] = -f.z;
    m_View[3] = m_View[7] = m_View[11] = 0.0f;
    m_View[12] = -Vect3Dot(s, eye);
    m_View[13] = -Vect3Dot(u, eye);
    m_View[14] = Vect3Dot(f, eye);
    m_View[15] = 1.0f;
    m_Target = target;
}

void CCamera::FocusOnObjects(std::vector<tVector3> points, float yaw, float distanceScale)
{
    if (points.empty())
        return;
    tVector3 up;
    Vect3Set(up, 0.0f, 1.0f, 0.0f);
    tVector3 centre;
    for (const tVector3& point : points)
        Vect3Add(centre, centre, point);
    if (points.size() > 1)
        Vect3Scale(centre, centre, 1.0f / static_cast<float>(points.size()));
    const tVector3 target = centre;

    tVector3 eye;
    if (points.size() == 1) {
        tVector3 offset;
        // At scale 1 the eye is about 12.2 from the target; at scale 2 it would be 24.4, which the
        // limit below cuts to 23.
        Vect3Scale(offset, kSingleOffset, distanceScale);
        tMatrix4x4 turn;
        MatrixVectorRotate(offset, offset, MatrixRotationY(turn, yaw));
        Vect3Add(eye, target, offset);
    } else {
        const tVector3 computed = GroupEye(points, centre, m_OldPosition, up);
        tVector3 kept;
        // Each call keeps 98 % of the old eye, so about half the gap to a still goal is left after
        // 34 calls. The glide depends on the number of calls, not on time.
        Vect3Scale(kept, m_OldPosition, kKeep);
        tVector3 moved;
        Vect3Scale(moved, computed, kFollow);
        Vect3Add(eye, kept, moved);
    }

    tVector3 dir;
    Vect3Subt(dir, target, eye);
    const float distanceSq = Vect3LengthSq(dir);
    if (distanceSq == 0.0f) {
        // An eye on the target has no direction to clamp along: step back along the
        // single-point offset to the nearest distance, so the view stays a rotation.
        Vect3Normalize(dir, kSingleOffset);
        // dir runs from eye to target and is subtracted below, so the offset is negated here to
        // put the eye above the target.
        Vect3Scale(dir, dir, -1.0f);
    } else {
        Vect3Normalize(dir, dir);
    }
    // Squared lengths are compared with 56.25 and 529. The eye slides along its line to the
    // target, so the viewing direction stays.
    if (distanceSq < kNearest * kNearest)
        Vect3Subt(eye, target, Vect3Scale(dir, dir, kNearest));
    else if (distanceSq > kFarthest * kFarthest)
        Vect3Subt(eye, target, Vect3Scale(dir, dir, kFarthest));

    LookAt(target, eye, up);
    // The limited eye is stored, so the next glide starts from what was shown.
    m_OldPosition = eye;
}
