/*
 * Runs the four installers one after another on the calling thread and keeps no state of its own.
 */
#include "Core/CanvasSupport/InstallCanvasSupport.h"

#include "Core/Font/FontLoading.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Shader/SurfaceSupport.h"
#include "Core/Texture/TextureSupport.h"

void InstallCanvasSupport() {
  InstallTextureSupport();
  InstallFontSupport();
  InstallSurfaceSupport();
  InstallShaderSupport();
}
