#pragma once
// CCamera: a view matrix and a projection matrix for the renderer and the scene's
// culling. Screens keep cameras as plain members: they set an orthographic or
// perspective projection, and either place the view with LookAt or let
// FocusOnObjects frame the local players. A free camera instead sets a position and
// an orientation, from which Update rebuilds the view lazily. Copying copies all.

#include <vector>

#include "MathTypes.h"

class CCamera {
public:
    CCamera();

    // At the origin, no rotation, identity view and projection.
    void Init();

    // Position and previous position both become the point.
    void SetPosition(const tVector3& position);
    void SetPosition(float x, float y, float z);
    const tVector3& GetPosition() const { return m_Position; }
    const tVector3& GetOldCameraPos() const { return m_OldPosition; }
    const tVector3& GetTargetPos() const { return m_Target; }
    tQuaternion GetOrientation() const { return m_Orientation; }
    void SetOrientation(const tQuaternion& orientation);
    // The orientation becomes the rotation by angle (radians) about the axis.
    void RotateAxis(const tVector3& axis, float angle);
    void RotateAxis(float x, float y, float z, float angle);
    // Moves along the view's own right, up and back axes.
    void ModifyPosition(float right, float up, float back);

    // Rebuilds the view from position and orientation when they changed.
    void Update();
    const tMatrix4x4& GetViewMatrix();
    const tMatrix4x4& GetPerspectiveMatrix() const { return m_Projection; }

    void SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    void SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    // fovy in degrees.
    void SetPerspective(float fovy, float aspect, float zNear, float zFar);

    // Sets the view directly; position, orientation and the rebuild flag stay.
    void LookAt(const tVector3& target, const tVector3& eye, const tVector3& up);
    // Looks at the centre of the points from an eye that keeps them all in view. With
    // one point the eye sits at a fixed offset turned by yaw and scaled; with several
    // it glides 2 % per call from the previous eye, so the camera swings slowly.
    void FocusOnObjects(std::vector<tVector3> points, float yaw, float distanceScale);

private:
    tQuaternion m_Orientation;
    tMatrix4x4 m_View;
    tMatrix4x4 m_Projection;
    tVector3 m_Position;
    tVector3 m_OldPosition;
    bool m_bDirty = true;
    tVector3 m_Target;
};
