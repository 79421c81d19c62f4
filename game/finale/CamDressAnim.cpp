/*
 * Only registers the Bride reference with the type builder; drives nothing itself.
 */
#include "game/finale/CamDressAnim.h"
#include "engine/core/animation/Animator.h"

#include "engine/core/content/TypeBuilder.h"

void CamDressAnim::Describe(eng::TypeBuilder<CamDressAnim>& t) { t.Field("Bride", &CamDressAnim::Bride); }
