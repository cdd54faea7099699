// VEXOLayerDebugDraw: what a layer needs of a physics world to draw its
// debug shapes. The physics world implements it; the layer only knows this.
#pragma once

class VEXOLayerDebugDraw {
public:
	virtual			~VEXOLayerDebugDraw	() = default;
	// Draws into the graphics device under the layer's current transforms.
	virtual void	DrawDebug			() = 0;
};
