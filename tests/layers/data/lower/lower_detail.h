// A header of the lower layer that its other files include.
#pragma once
