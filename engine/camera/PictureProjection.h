// Where a point lands in the picture a camera drew: the projection and view the camera loads into
// OpenGL ES, read back and applied to the point. The picture checks of the tools and tests use it.
#pragma once

class GL3DCamera;

// The pixel (x right, y down, not rounded) of a point in GL units (display units / 4096) in a
// width x height picture drawn through the camera; false for a point at or behind the eye, or without
// a GL context. Loads the camera's transform (ApplyTransform), so it is asked after the frame is drawn.
bool ProjectToPicture(const GL3DCamera& camera, const float point[3], int width, int height, float& px, float& py);
