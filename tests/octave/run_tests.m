function run_tests(functions)
  % Runs those of a file's local functions whose names begin with "test_".
  names = cellfun(@func2str, functions, 'UniformOutput', false);
  tests = find(strncmp(names, 'test_', 5))';
  assert(~isempty(tests));
  failed = 0;
  for i = tests
    try
      rand('state', 1);
      functions{i}();
      printf('ok    %s\n', names{i});
    catch problem
      failed++;
      line = problem.stack(strcmp({problem.stack.name}, names{i}) | ...
                           endsWith({problem.stack.name}, ['>' names{i}])).line;
      printf('FAIL  %s, line %d\n%s\n', names{i}, line, problem.message);
    end
  end
  if failed > 0
    error('%d of %d tests failed', failed, numel(tests));
  end
end
