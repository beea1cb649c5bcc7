// libcolorxform.so: its functions are added here as they are implemented.
