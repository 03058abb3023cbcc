// The match scene's fixed-function lights, materials and texture filtering: the standard light code
// over the LIGHTS tuning group, the material from tuning variables, and the filter choice.
#pragma once

#include "engine/glt/GLTMath.h"

// A tuning variable's value by index; fallback while the table does not exist.
int SceneVar(int index, int fallback);

// Two perpendiculars of d in 16.16: first (-x.y, x^2 + z^2, -z.y), second (-z, 0, x).
void computeRightAndUp(const GLTvec3D& d, GLTvec3D& first, GLTvec3D& second);
// Light i's colours from the LIGHTS group and its direction (p, 0) in 16.16.
void setupLight(int light, const GLTvec3D& p);
// Lighting with light 0 (and light 1 under L2_ON) aimed by the tuning angles, fixed in the world
// (CAM_LOCK 0) or following the view direction eyeToTarget (16.16).
void stdLightCode(const GLTvec3D& eyeToTarget);
// Front and back material from four tuning-variable indices (ambient, diffuse, specular /255 grey;
// shininess x 0.1; no emission).
void SetupMaterial(int ambientVar, int diffuseVar, int specularVar, int shininessVar);
// FILTERING 0-5 as GL filters (NEAREST ... LINEAR_MIPMAP_LINEAR); outside 0-5 LINEAR.
int getFiltering_GL_ID(int filtering);
// The bound 2-D texture's filters: setupFiltering of the engine's meshes (engine/model/M3DXMesh.h).
