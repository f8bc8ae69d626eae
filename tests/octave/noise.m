function image = noise(varargin)
  % A uint8 array in which no two patches are alike.
  image = uint8(255 * rand(varargin{:}));
end
